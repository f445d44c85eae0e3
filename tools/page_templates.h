#pragma once
// The browser editor's page templates (HTMLFiles/), written from a page-field
// table: one page per value script, the index page, common.js and style.css.
// The settings pages also take their field widths and what they post from the
// engine's program-number and write-handler tables.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/page_field_table.h"

namespace page_templates {

using Table = std::vector<PageFieldList>;
// Files as UTF-8 text, by name.
using Files = std::map<std::string, std::string>;

// Every file for the table's value scripts.
Files MakePageTemplates(const Table& table);

// A file's text as it is stored: CP932; nothing when a character has no CP932
// form.
std::optional<std::string> ToFileBytes(const std::string& utf8);

}  // namespace page_templates
