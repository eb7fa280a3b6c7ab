#pragma once
// A tool's body through the programs' one boundary (infobridge::RunUserAction) with the
// toolkit's own words: what it throws ends the command with "发生错误!" and the reason on the
// command line, counted as the command's failure. The bodies of the commands without these words
// leave what they throw to the host's boundary, which names the command.
#include <string>

#include "arx/AcEd.h"
#include "infobridge/UserAction.h"

namespace LWRAPI {

template <class Body>
void RunSayingErrors(Body body) {
  infobridge::RunUserAction(
      [&] {
        body();
        return true;
      },
      [](const std::string& why) { ArxEditor::instance().reportFailure("\n发生错误! " + why + "\n"); });
}

}  // namespace LWRAPI
