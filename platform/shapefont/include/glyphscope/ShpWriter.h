// Writing a compiled font back as shape source text, and listing one shape's definition.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "glyphscope/ShxReader.h"

namespace glyphscope {

enum class DecompileStatus { Ok, WrongFormat, Damaged };

// Decodes a whole font into shape source text with CR LF line ends. Progress marks and
// notes about skipped shapes go to `console` when given.
DecompileStatus DecompileFont(ShxFile& file, std::string& shp, std::ostream* console = nullptr);

// Decompiles the font at shxPath into shpPath and returns the message for the viewer. The SHP
// file is written in full to a temporary file first, so a failure never leaves a half file.
std::string DecompileShx(const std::string& shxPath, const std::string& shpPath, std::ostream* console = nullptr);

// One shape's definition as a single text: the header line, a line feed, then the tokens
// without line breaking. nullopt when the data offset lies outside the file.
std::optional<std::string> DescribeShape(ShxFile& file, const ShapeEntry& entry, bool unicode, bool extended);

struct ShapeListing {
    bool ok = false;
    std::string text;  // the definition, or the error message
};

ShapeListing ShowShapeCode(ShxFile& file, const std::string& path, const std::string& hexCode);
ShapeListing ShowShapeCode(const std::string& shxPath, const std::string& hexCode);

}  // namespace glyphscope
