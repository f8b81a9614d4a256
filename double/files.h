// The model file and its copy on the platform's file system.
#pragma once
#include <memory>

#include "byte_stream.h"
#include "path_text.h"

class CopyOutput : public ByteSink {
public:
    // True when name leads to this very file (the same file, not an equal one).
    virtual bool isFile(const PathText& name) = 0;
    // Empties the file; false when that is not possible.
    virtual bool empty() = 0;
    // Closes the file; false when the last data could not be stored.
    virtual bool close() = 0;
};

// Null when the file cannot be opened for reading.
std::unique_ptr<ByteSource> openInput(const PathText& name);
// Opens the file for writing, or creates it, and leaves what it holds: a name
// that leads back to the input must find the input as it was.
std::unique_ptr<CopyOutput> openCopy(const PathText& name);
void removeFile(const PathText& name);
