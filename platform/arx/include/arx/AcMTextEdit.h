// A paragraph text's contents as a user edits them: the text as it reads, its paragraphs as line
// ends, without the format codes (\A1; \H2.5x; \fArial|b1; braces ...), which the edited text
// takes back where the text around them stayed as it was.
#pragma once

#include <string>

// What an editor shows of the contents: "\P" a line end, "\~" a no-break space, "^I" a tab,
// "\\", "\{" and "\}" their characters; codes left out; a common stacked fraction as its
// character (\S1#2; as ½), the text of another with its stroke as "/" (\S3#16; as 3/16). A word
// joiner (U+2060) follows a paragraph's list label ("1.", "2)") and the tab or blank after it, so
// that the editor does not break the line between the label and its sentence.
std::string arxMTextEditable(const std::string& contents);
// The contents after the shown text was edited to `edited`: the parts of the text that stayed
// keep their codes as they were, the codes where text was replaced stay at its place, and what
// was typed is written with its line ends as paragraphs, its tabs as "^I", a common fraction's
// character as its stack and "\", "{" and "}" escaped; the editor's word joiners are left out.
// Unchanged text gives the contents back unchanged.
std::string arxMTextEdited(const std::string& contents, const std::string& edited);
