#pragma once
// Draws a scene graph with OpenGL 3.3 (core profile) in the current context: one mesh per
// primitive kind and slice count, built once; opaque primitives gathered into buckets by mesh
// and polygon mode and drawn with one instanced call per bucket; each pixel batch drawn with
// one instanced call, its colours uploaded only when they changed; blended primitives last,
// farthest first, consecutive ones of one mesh in one call. So the calls per frame grow with
// the buckets and batches, never with the pixels.
//
// The id pass draws every visible primitive and pixel in its own flat colour (no light, no
// blending), so that a read-back says what covers a pixel. Screen texts are not drawn here:
// the caller paints them over the picture (CollectHUDTexts).

#include "vis3d/glscene/GLCamera.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class TGLPixelBatch;

// What one id of the id pass names.
struct TGLIdHit {
  const TGLBaseSceneObject *Node = nullptr; // nullptr: background
  int PixelIndex = -1;                      // the pixel when Node is a pixel batch
};

class TGLRenderer : protected QOpenGLFunctions_3_3_Core {
public:
  TGLRenderer();
  ~TGLRenderer();
  TGLRenderer(const TGLRenderer &) = delete;
  TGLRenderer &operator=(const TGLRenderer &) = delete;

  // Builds shaders and meshes in the current context; false (with the reason) when the context
  // cannot run them. Free with Release while the same context is current.
  bool Initialize(QString *reason = nullptr);
  bool Initialized() const { return FInitialized; }
  void Release();

  // Draws root's visible subtree seen by camera into the bound framebuffer of viewport's size.
  void Render(const TGLBaseSceneObject &root, const TGLCamera &camera, const TGLViewport &viewport,
              TColor background, bool idPass = false);
  // The node and pixel an id of the last id pass stands for.
  TGLIdHit Lookup(uint32_t id) const;
  // Draw calls of the last frame.
  int DrawCalls() const { return FDrawCalls; }

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  bool FInitialized = false;
  int FDrawCalls = 0;
  friend struct Impl;
};

// Decodes the id a pixel of an id-pass picture holds.
inline uint32_t GLIdOfPixel(uint32_t rgb) {
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

// Paints the visible screen texts below root over a picture of the given size.
void PaintHUDTexts(QPainter &painter, const TGLBaseSceneObject &root);
