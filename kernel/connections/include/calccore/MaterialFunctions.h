#pragma once
// The template function that reads a strength of a material named as the design objects'
// option lists name it ("铝-6061-T4", "钢-Q235", "C级普通螺栓-4.8级", "不锈钢螺栓-A2-70",
// "混凝土-C30", "锚筋-HRB400") from the shipped strength tables.
namespace QZUtil {
class CXInterpreter;
}

#include <string>

namespace calccore {

// materialValue(name, column[, thickness]): see docs/interpreter.md.
void InitMaterialFunctions(QZUtil::CXInterpreter* interpreter);

// Whether materialValue finds a row for the name (at any thickness): its kind ("铝", "钢",
// "螺栓", "钢筋", "混凝土") in |kind|; whether a bar is plain or ribbed is its row's 表面形状, which
// materialValue(name, '类别') reads and refuses when the row says neither. False for a name no
// table is named for and for one its table lacks; a database error is false too.
bool MaterialHasRow(const std::string& name, std::string* kind = nullptr);

}  // namespace calccore
