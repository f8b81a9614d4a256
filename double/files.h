// The model file and its copy on the platform's file system.
#pragma once
#include <memory>

#include "byte_stream.h"
#include "path_text.h"

class CopyOutput : public ByteSink {
public:
    // Closes the file; false when the last data could not be stored.
    virtual bool close() = 0;
};

// Null when the file cannot be opened for reading.
std::unique_ptr<ByteSource> openInput(const PathText& name);
// Creates or empties the file; null when that is not possible.
std::unique_ptr<CopyOutput> createCopy(const PathText& name);
void removeFile(const PathText& name);
