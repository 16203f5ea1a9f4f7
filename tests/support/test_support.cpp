// Helpers shared by the tests.
#include "support/test_support.h"

#include <cstdlib>

namespace orvalis::testing {

std::unique_ptr<TilingDocument> MakeDocument(int kind) {
  auto document = std::make_unique<TilingDocument>();
  if (!document->Init(kind)) document->InitIcosahedral();
  return document;
}

std::string TestDataPath(const std::string& relative) {
  // With the variable unset, paths start from the working directory: "a.txt" gives "./a.txt".
  const char* root = std::getenv("ORVALIS_TEST_DATA");
  return std::string(root ? root : ".") + "/" + relative;
}

long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  // Empty text must stop here, since strtol would give 0 with end on the terminator and pass the
  // check below.
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // "12x" leaves end on the x, so fallback is returned.
  return end != nullptr && *end == '\0' && value >= 0 ? value : fallback;
}

}  // namespace orvalis::testing
