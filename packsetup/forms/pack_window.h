// PackWindow, the one window of packsetup.
#pragma once
#include "forms.h"

extern const forms::WindowDesc PackWindow;
