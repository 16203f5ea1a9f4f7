// Buffer objects the scene keeps in one GL context: what does not change between frames stays
// in the GL instead of being handed over again with every draw.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <functional>

namespace orvalis {

// The GL 1.5 buffer-object entry points of one context, as the toolkit resolves them by
// name. A GL without them leaves some null: the scene then draws from client memory.
struct BufferFunctions {
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;

  bool Complete() const {
    return genBuffers != nullptr && deleteBuffers != nullptr && bindBuffer != nullptr &&
           bufferData != nullptr;
  }
};

// Looks each entry point up by its GL name ("glGenBuffers", …) through lookup, which returns
// null for a name the context does not know.
BufferFunctions ResolveBufferFunctions(const std::function<void*(const char* name)>& lookup);

// One buffer object of the current context, made on first use; its owner knows what it
// holds and when that changes.
class KeptBuffer {
 public:
  KeptBuffer() = default;
  KeptBuffer(const KeptBuffer&) = delete;
  KeptBuffer& operator=(const KeptBuffer&) = delete;

  // Binds the buffer to target and sends bytes [data, data + size) to it.
  void Fill(const BufferFunctions& gl, GLenum target, const void* data, std::size_t size);
  // Binds the buffer to target as it is.
  void Bind(const BufferFunctions& gl, GLenum target) const { gl.bindBuffer(target, name_); }

  // Deletes the buffer; the context it was made in must be current.
  void Delete(const BufferFunctions& gl);
  // Forgets the buffer without a GL call, for a context that is gone (and its objects with it).
  void Abandon();

 private:
  void Make(const BufferFunctions& gl);

  GLuint name_ = 0;
};

}  // namespace orvalis
