// The concentrated loads a member model carries, for a book to list them beside the results
// feBeam computes with the same lines (its 'force' term).
#include <panelaid/Panelaid.h>

#include <iobase/PoleDataIOInfo.h>

#include <string>
#include <vector>

namespace QZUtil {

namespace {

// beamForces(model, flag): [[position, value], ...] of the force-list lines of that direction
// flag, in line order. A line of value 0 is a placeholder the model generators write, not a
// load, and is left out, so an empty list means the model carries no such load.
Value beamForces(CXInterpreter::Args a) {
  if (!a[0].isText()) throw ExprError("beamForces(): 第一个参数应为计算模型文本");
  CXPoleDataIOInfo model;
  if (!model.ReadData(a[0].text())) throw ExprError("beamForces(): 计算模型有误，" + model.ErrorText());
  const double flag = a[1].toNumber("beamForces()");
  std::vector<Value> out;
  for (const auto& f : model.forces)
    if (f.flag == flag && f.value != 0) out.push_back(Value::list({f.position, f.value}));
  return Value::list(std::move(out));
}

}  // namespace

void InitMemberModelFunction(CXInterpreter* in) {
  if (!in) return;
  in->addFunction("beamForces", 2, 2, beamForces);
}

}  // namespace QZUtil
