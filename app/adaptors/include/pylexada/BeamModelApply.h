#pragma once
// What OK of the transom's model editor does to the transom.
#include <string>

class QUNBeamInfo;

namespace pylex::adaptors {

// Writes a model text into the transom when it differs from the transom's byte for byte (another
// number form or node order counts as a change); whether it did.
bool ApplyBeamModel(QUNBeamInfo& beam, const std::string& text);

}  // namespace pylex::adaptors
