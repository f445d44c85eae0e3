// Scripts shared by the browser editor's pages.

// Called by a page's value script with the page's values, each followed by
// ",", in the order of the page's fields: fills the named fields of the form
// "page" in document order.
function InitElements(text) {
  var form = document.getElementById("page");
  if (!form) {
    return;
  }
  var values = text.split(",");
  var fields = form.querySelectorAll("input[name], select[name]");
  for (var i = 0; i < fields.length && i < values.length; i++) {
    fields[i].value = values[i];
  }
}

// A one-touch key's value is taken with exactly three characters: a shorter
// value goes with blanks after it.
function PadKeyValues(form) {
  var fields = form.querySelectorAll("input.keyvalue");
  for (var i = 0; i < fields.length; i++) {
    var value = fields[i].value;
    if (value.length > 0) {
      while (value.length < 3) {
        value += " ";
      }
      fields[i].value = value;
    }
  }
  return true;
}
