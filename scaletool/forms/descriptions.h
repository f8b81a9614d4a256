// The two windows of scaletool.
#pragma once
#include "forms.h"

extern const forms::WindowDesc ScaleWindow;
extern const forms::WindowDesc ReportWindow;

// The icon group resource of the executable, shown by both windows.
const int kProgramIcon = 1;
