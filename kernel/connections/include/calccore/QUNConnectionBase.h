#pragma once
// The base of the connector and clamp design objects: a class of its own in the runtime
// records and the schema lists, with nothing added to QUNInfoBase.
#include <calccore/QUNInfoBase.h>

class QUNConnectionBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNConnectionBase)

 public:
  using QUNInfoBase::QUNInfoBase;
};
