/*
 * Loads XML documents through CXmlReader and compares the element texts it hands out, which are in
 * CP932 whatever encoding the document had. Load answers 1 or 0, and after a 0 the reader must
 * yield no texts, so the refusal tests ask for elements as well. Documents come from the prepared
 * data folder or are written byte by byte with Write. The encoding and text tables go through
 * Elements, which takes a new reader for each document, while the last test reuses one reader to
 * see that nothing is carried over.
 */
#include "transfer/xml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tests/transfer/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

const fs::path kData = VX_TEST_DATA;

// "①髙行": the NEC special row, the IBM extension and a kanji with trail byte "s".
const std::string kExtensions = "\x87\x40\xFB\xFC\x8D\x73";

class XmlReaderTest : public TempFolderTest {
 protected:
  // The counter gives each document of a test its own name, so a later one does not overwrite an
  // earlier one.
  fs::path Write(const std::string& bytes) {
    fs::path path = folder_ / ("doc" + std::to_string(count_++) + ".xml");
    // Binary mode keeps CR and LF as given on Windows too, which the line end cases depend on. The
    // temporary stream closes at the end of the statement, so the bytes are in the file before
    // Load opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The texts of `tag` in a document of these bytes; {"not loaded"} when it fails.
  Texts Elements(const std::string& bytes, const std::string& tag) {
    CXmlReader reader;
    // The marker keeps a failed load apart from a document that loads but lacks the tag, which
    // gives an empty list.
    if (reader.Load(Write(bytes)) != 1) return {"not loaded"};
    return reader.GetElementsByTagName(tag);
  }

  int count_ = 0;
};

TEST_F(XmlReaderTest, ReadsShiftJisFixtureAsCp932) {
  CXmlReader reader;
  ASSERT_EQ(reader.Load(kData / "CircledDigitAndIbmKanji.xml"), 1);
  // Plain Shift_JIS has neither character, so a converter that takes the declared name strictly
  // would refuse or lose them.
  EXPECT_EQ(reader.GetElementsByTagName("name"), Texts{"\x87\x40\xFB\xFC"});
}

TEST_F(XmlReaderTest, ReadsEveryShiftJisNameAsCp932) {
  // Besides the alias names, the list varies letter case, the quotes, blanks around the equals
  // sign and a following standalone attribute, so the declaration cannot be matched as one fixed
  // string.
  const char* declarations[] = {
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",   "<?xml version=\"1.0\" encoding=\"shift_jis\"?>",
      "<?xml version=\"1.0\" encoding=\"SHIFT-JIS\"?>",   "<?xml version=\"1.0\" encoding=\"SJIS\"?>",
      "<?xml version=\"1.0\" encoding=\"x-sjis\"?>",      "<?xml version=\"1.0\" encoding=\"MS_Kanji\"?>",
      "<?xml version=\"1.0\" encoding=\"csShiftJIS\"?>",  "<?xml version=\"1.0\" encoding=\"Windows-31J\"?>",
      "<?xml version=\"1.0\" encoding=\"CP932\"?>",       "<?xml version=\"1.0\" encoding=\"MS932\"?>",
      "<?xml version='1.0' encoding='Shift_JIS'?>",       "<?xml version=\"1.0\" encoding = \"Shift_JIS\" ?>",
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>",
  };
  for (const char* declaration : declarations) {
    SCOPED_TRACE(declaration);
    // The text ends in 0x73, the code of "s" but here a trail byte; it must come back as part of
    // its kanji.
    EXPECT_EQ(Elements(std::string(declaration) + "\r\n<r><a>" + kExtensions + "</a></r>", "a"), Texts{kExtensions});
  }
}

TEST_F(XmlReaderTest, ConvertsOtherEncodingsToCp932) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // The readable kanji literals stand for UTF-8 bytes, so the compiler must keep narrow strings in
  // UTF-8. A character that CP932 lacks does not fail the load: the three UTF-8 bytes of the
  // Hangul syllable become a single "?".
  const Case cases[] = {
      {"UTF-8 without declaration", "<r><a>山田①</a></r>", "\x8E\x52\x93\x63\x87\x40"},
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>山田①</a></r>", "\x8E\x52\x93\x63\x87\x40"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF<r><a>山田</a></r>", "\x8E\x52\x93\x63"},
      {"EUC-JP", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><r><a>\xBB\xB3\xC5\xC4</a></r>", "\x8E\x52\x93\x63"},
      {"not in CP932", "<r><a>a한b</a></r>", "a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Elements(c.bytes, "a"), Texts{c.text});
  }
}

TEST_F(XmlReaderTest, HandsOutElementTexts) {
  struct Case {
    const char* name;
    std::string document;
    std::string tag;
    Texts texts;
  };
  // An element's text joins that of its descendants in document order, so a nested element of the
  // same name counts twice: once within "xyz" and once as "y". Leading white space goes but
  // trailing stays: " \t\r\n\n x \n\n" becomes "x \n\n". Raw CR LF and lone CR turn into LF,
  // whereas a CR written as &#13; survives, since references are resolved after line ends. An
  // element with no text still gives one empty string, unlike a missing element.
  const Case cases[] = {
      {"document order, descendants", "<r><a>1</a><b><a>2<c>3</c>4</a></b></r>", "a", {"1", "234"}},
      {"nested elements of one name", "<r><a>x<a>y</a>z</a></r>", "a", {"xyz", "y"}},
      {"the root itself", "<a>1<b>2</b></a>", "a", {"12"}},
      {"missing element", "<r><a>1</a></r>", "systan", {}},
      {"line ends become LF", "<r><a>1\r\n\r\n2\r3\n</a></r>", "a", {"1\n\n2\n3\n"}},
      {"leading white space dropped", "<r><a> \t\r\n\n x \n\n</a></r>", "a", {"x \n\n"}},
      {"white space only", "<r><a>\n\n</a></r>", "a", {""}},
      {"empty element", "<r><a/></r>", "a", {""}},
      {"CDATA and comments", "<r><a>1<![CDATA[<2>&]]><!--c-->3<?p i?></a></r>", "a", {"1<2>&3"}},
      {"character references", "<r><a>A&amp;B&lt;&gt;&#x41;&#13;</a></r>", "a", {"A&B<>A\r"}},
      {"attributes are not text", "<r><a k=\"v\">1</a></r>", "a", {"1"}},
      {"tag names match exactly", "<r><A>1</A><ab>2</ab></r>", "a", {}},
      {"prefixed name", "<r xmlns:p=\"urn:x\"><p:a>1</p:a></r>", "p:a", {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Elements(c.document, c.tag), c.texts);
  }
}

TEST_F(XmlReaderTest, TextStartingWithTwoLineFeedsKeepsAllRecords) {
  CXmlReader reader;
  ASSERT_EQ(reader.Load(kData / "TextStartsWithTwoLineFeeds.xml"), 1);
  // Only the line feeds before the first record are dropped; the pairs that end both records stay.
  // The expected text is converted so that it can be written readably here.
  EXPECT_EQ(reader.GetElementsByTagName("systan"),
            Texts{platform::Utf8ToCp932("001s1234s山田sﾔﾏﾀﾞs01\n\n002s5678s鈴木sｽｽﾞｷs02\n\n")});
}

TEST_F(XmlReaderTest, EntitiesAreNotExpanded) {
  // The external entity names ExternalEntitySecret.txt beside the document;
  // the internal ones would add text and a second element `systan`.
  CXmlReader reader;
  ASSERT_EQ(reader.Load(kData / "ExternalEntity.xml"), 1);
  // One comparison covers both risks: expanded text would change "abc", and an expanded element
  // would add a second entry. The load itself still succeeds, unlike that of the undefined entity
  // in the next test.
  EXPECT_EQ(reader.GetElementsByTagName("systan"), Texts{"abc"});
}

TEST_F(XmlReaderTest, RefusesBadInput) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Undeclared bytes are read as UTF-8, where 0x8E cannot start a character. In Shift_JIS it is a
  // lead byte, but the "<" after it is no valid trail byte. The NUL case passes its length, 3 + 1
  // + 4 = 8, because a plain literal would end at the NUL and only test "<r>".
  const Case cases[] = {
      {"empty file", ""},
      {"white space only", "\r\n\r\n"},
      {"text only", "001s1234"},
      {"no closing tag", "<r><a>1</a>"},
      {"mismatched tags", "<r><a>1</b></r>"},
      {"two root elements", "<r/><r/>"},
      {"undefined entity", "<r>&nope;</r>"},
      {"CP932 bytes undeclared", "<r>\x8E\x52\x93\x63</r>"},
      {"lone lead byte in Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x8E</r>"},
      {"unassigned code in Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x85\x40</r>"},
      {"NUL bytes", std::string("<r>\0</r>", 8)},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><r/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXmlReader reader;
    EXPECT_EQ(reader.Load(Write(c.bytes)), 0);
    // Many of these documents do open an element r, so the empty result shows that nothing parsed
    // before the error is handed out.
    EXPECT_EQ(reader.GetElementsByTagName("r"), Texts{});
  }
}

TEST_F(XmlReaderTest, RefusesMissingAndTruncatedFiles) {
  // The last path is the test's own folder: it exists but cannot be read as a file.
  const fs::path paths[] = {kData / "Truncated.xml", kData / "NoSuchFile.xml", folder_};
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    CXmlReader reader;
    EXPECT_EQ(reader.Load(path), 0);
    EXPECT_EQ(reader.GetElementsByTagName("systan"), Texts{});
  }
}

TEST_F(XmlReaderTest, FailedLoadDropsTheEarlierDocument) {
  CXmlReader reader;
  // Asking before the first Load is allowed and gives an empty list.
  EXPECT_EQ(reader.GetElementsByTagName("a"), Texts{});
  ASSERT_EQ(reader.Load(Write("<r><a>1</a></r>")), 1);
  EXPECT_EQ(reader.GetElementsByTagName("a"), Texts{"1"});
  EXPECT_EQ(reader.Load(kData / "Truncated.xml"), 0);
  // The text "1" of the earlier document must be gone, not kept as the last good state. The reader
  // stays usable, as the next load shows.
  EXPECT_EQ(reader.GetElementsByTagName("a"), Texts{});
  ASSERT_EQ(reader.Load(Write("<r><a>2</a></r>")), 1);
  EXPECT_EQ(reader.GetElementsByTagName("a"), Texts{"2"});
}

}  // namespace
