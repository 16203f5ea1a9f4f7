// Editing a tiling document by a script of bytes: every operation, with arguments in range,
// at the edges of the tables or plainly wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/tiling_document.h"

namespace orvalis::fuzzing {

// Reads operations from a byte string: one byte names the operation, the bytes after it its
// arguments. Point, line, triangle and face arguments are drawn mostly from the stored
// entries, sometimes from just outside them (−meshPointCount − 1, the count, NoIndex) and
// sometimes as any 32-bit value; positions are unit directions or any three floats.
class EditDriver {
 public:
  // Operations per input at most, so that one input stays fast.
  static constexpr int kMaxSteps = 48;

  EditDriver(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Applies the next operation; false, with nothing done, once the bytes or the step budget
  // are used up.
  bool Step(TilingDocument& document);

  int Steps() const { return steps_; }
  // The last operation and its arguments, for failure messages.
  const std::string& LastStep() const { return last_; }
  // What was wrong with the last operation's result beyond the document's invariants (a
  // query answering out of range), or "".
  const std::string& Problem() const { return problem_; }

 private:
  std::uint8_t Byte();
  std::int32_t Int32();
  float Float();
  std::int32_t Index(std::int32_t low, std::int32_t count);
  std::int32_t PointIndex(const TilingDocument& d);
  Vector3 Direction();
  float Weight();
  void Note(const char* name, std::initializer_list<std::int64_t> arguments);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  int steps_ = 0;
  std::string last_;
  std::string problem_;
};

}  // namespace orvalis::fuzzing
