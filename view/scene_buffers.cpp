// Buffer objects kept in a GL context.
#include "view/scene_buffers.h"

namespace orvalis {

BufferFunctions ResolveBufferFunctions(const std::function<void*(const char* name)>& lookup) {
  BufferFunctions f;
  f.genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(lookup("glGenBuffers"));
  f.deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(lookup("glDeleteBuffers"));
  f.bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(lookup("glBindBuffer"));
  f.bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(lookup("glBufferData"));
  return f;
}

// GL never hands out buffer name 0, so 0 stands for not yet made, and later calls keep the first
// name.
void KeptBuffer::Make(const BufferFunctions& gl) {
  if (name_ == 0) gl.genBuffers(1, &name_);
}

void KeptBuffer::Fill(const BufferFunctions& gl, GLenum target, const void* data,
                      std::size_t size) {
  Make(gl);
  gl.bindBuffer(target, name_);
  // Replaces the whole store, so size may differ between fills; the buffer stays bound to target
  // afterwards.
  gl.bufferData(target, GLsizeiptr(size), data, GL_STATIC_DRAW);
}

void KeptBuffer::Delete(const BufferFunctions& gl) {
  // The name is dropped even when deleteBuffers is null, so a second Delete makes no GL call.
  if (name_ != 0 && gl.deleteBuffers != nullptr) gl.deleteBuffers(1, &name_);
  Abandon();
}

void KeptBuffer::Abandon() {
  name_ = 0;
}

}  // namespace orvalis
