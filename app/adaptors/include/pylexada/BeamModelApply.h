#pragma once
// What OK of the mullion's and the transom's model editors does to the member.
#include <string>

class QUNBeamInfo;
class QUNPole;

namespace pylex::adaptors {

// Writes a model text into the transom when it differs from the transom's byte for byte (another
// number form or node order counts as a change); whether it did.
bool ApplyBeamModel(QUNBeamInfo& beam, const std::string& text);
// Likewise the mullion's, with the model's longest continuous run as the mullion's length.
bool ApplyPoleModel(QUNPole& pole, const std::string& text, double calcLength);

}  // namespace pylex::adaptors
