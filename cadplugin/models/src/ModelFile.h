#pragma once
// The model files the toolkit's commands write, through the durable save: a file that cannot be
// written (read-only, a read-only folder, a full disk) keeps its old content, and the command says
// why on the command line and fails, as a script sees.
#include <string>

namespace linewright::models {

bool SaveModelFile(const std::string& path, const std::string& text);

}  // namespace linewright::models
