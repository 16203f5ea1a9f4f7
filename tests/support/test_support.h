// Helpers shared by the tests: heap-allocated documents, the test data folder and
// numbers from the environment.
#pragma once

#include <memory>
#include <string>

#include "model/tiling_document.h"
#include "support/document_tables.h"

namespace orvalis::testing {

// A document initialised for the given kind (a SymmetryKind value; icosahedral for any other
// value). Documents hold
// about 1 MB of tables, so tests never put one on the stack.
std::unique_ptr<TilingDocument> MakeDocument(int kind = kIcosahedral);

// The folder of the running test's sources and data files.
std::string TestDataPath(const std::string& relative);

// The whole non-negative number in the environment variable name, or fallback when it is
// unset, empty or anything else. Long runs set the seeds and steps of the random tests.
long EnvironmentNumber(const char* name, long fallback);

}  // namespace orvalis::testing
