// Resource ids of scaletool.exe and the texts built into it.
#pragma once

// RCDATA: the double executable of the same build, byte for byte.
const int kDoubleExecutable = 101;

// The caption of the last message of a successful run.
#define kAuthorPage "http://meteor-tools.example/"
