/*
 * Defines the report interface's virtual destructor in one place.
 */
#include "infobridge/ReportView.h"

QUNREditInnerFunc::~QUNREditInnerFunc() = default;
