// Helpers shared by the core tests: heap-allocated documents and the test data folder.
#pragma once

#include <memory>
#include <string>

#include "model/tiling_document.h"

namespace orvalis::testing {

// A document initialised for the given kind (kIcosahedral or kOctahedral). Documents hold
// about 1 MB of tables, so tests never put one on the stack.
std::unique_ptr<TilingDocument> MakeDocument(int kind = kIcosahedral);

// The folder of the running test's sources and data files.
std::string TestDataPath(const std::string& relative);

}  // namespace orvalis::testing
