// A paragraph text's contents as a user edits them: the text as it reads, its paragraphs as line
// ends, without the format codes (\A1; \H2.5x; \fArial|b1; braces ...), which the edited text
// takes back where the text around them stayed as it was.
#pragma once

#include <string>

// What an editor shows of the contents: "\P" a line end, "\~" a no-break space, "\\", "\{" and
// "\}" their characters; codes left out, the text of a stacked fraction (\S1/2;) as it is.
std::string arxMTextEditable(const std::string& contents);
// The contents after the shown text was edited to `edited`: the parts of the text that stayed
// keep their codes as they were, the codes where text was replaced stay at its place, and what
// was typed is written with its line ends as paragraphs and "\", "{" and "}" escaped. Unchanged
// text gives the contents back unchanged.
std::string arxMTextEdited(const std::string& contents, const std::string& edited);
