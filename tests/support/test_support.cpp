// Helpers shared by the core tests.
#include "support/test_support.h"

#include <cstdlib>

namespace orvalis::testing {

std::unique_ptr<TilingDocument> MakeDocument(int kind) {
  auto document = std::make_unique<TilingDocument>();
  if (kind == kOctahedral) {
    document->InitOctahedral();
  } else {
    document->InitIcosahedral();
  }
  return document;
}

std::string TestDataPath(const std::string& relative) {
  const char* root = std::getenv("ORVALIS_TEST_DATA");
  return std::string(root ? root : ".") + "/" + relative;
}

}  // namespace orvalis::testing
