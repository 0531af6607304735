/*
 * Draws a scene tree with instanced OpenGL calls, either lit or as an id picture for finding what
 * covers a point. Render first walks the visible nodes and turns them into instances of a few
 * shared meshes, sorted into opaque buckets, blended entries and pixel batches. It then draws
 * these three groups in that order, because blended faces must find the finished depth buffer. Ids
 * are handed out along the way, and Lookup searches the table that the last Render left.
 * Initialize, Render and Release need the context current, and the meshes and batch buffers live
 * until Release or until their batch is no longer drawn.
 */
#include "vis3d/gl/GLRenderer.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// The four instance vectors are the columns of the model matrix. The taper narrows x and z as y
// goes from 0 to 1: with taper 0.5 a prism's top is half as wide as its foot, with 0 it is a
// point. Meshes that are not prisms pass 1, which leaves their shape alone. The id is flat because
// integers cannot be interpolated.
const char *kNodeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iEmission;
layout(location = 7) in vec4 iDiffuse;
layout(location = 8) in float iTaper;
layout(location = 9) in uint iId;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vEmission;
out vec4 vDiffuse;
flat out uint vId;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec3 p = aPos;
  p.xz *= mix(1.0, iTaper, clamp(p.y, 0.0, 1.0));
  vec4 w = m * vec4(p, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(m) * aNormal;
  vEmission = iEmission;
  vDiffuse = iDiffuse;
  vId = iId;
  gl_Position = uViewProj * w;
}
)";

// One instance is one pixel of a batch. uPre moves the mesh before it is scaled, so that the shift
// is in mesh units. iSize.w is 1 or 0: an absent pixel shrinks to a point and shows nothing, yet
// still uses up its gl_InstanceID, so the ids of the pixels after it stay equal to uIdBase plus
// their index.
const char *kPixelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 10) in vec3 iOffset;
layout(location = 11) in vec4 iSize;
layout(location = 12) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uBatch;
uniform vec3 uPre;
uniform uint uIdBase;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vEmission;
out vec4 vDiffuse;
flat out uint vId;
void main() {
  vec3 p = iOffset + iSize.xyz * iSize.w * (aPos + uPre);
  vec4 w = uBatch * vec4(p, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uBatch) * aNormal;
  vEmission = vec4(iColor.rgb, 1.0);
  vDiffuse = vec4(0.0, 0.0, 0.0, 1.0);
  vId = uIdBase + uint(gl_InstanceID);
  gl_Position = uViewProj * w;
}
)";

// The id pass writes the id's low 24 bits, lowest byte in red: id 0x010203 becomes red 3, green 2,
// blue 1. Lighting and alpha are skipped there, since a changed colour would be another id. In the
// lit pass abs() lights both sides of a face alike, which suits drawing without culling, and the
// alpha comes from the diffuse colour alone.
const char *kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vEmission;
in vec4 vDiffuse;
flat in uint vId;
uniform bool uIdPass;
uniform bool uLit;
uniform vec3 uLightPos;
uniform vec3 uLightAmbient;
uniform vec3 uLightDiffuse;
out vec4 fragColor;
void main() {
  if (uIdPass) {
    fragColor = vec4(float(vId & 255u), float((vId >> 8) & 255u), float((vId >> 16) & 255u), 255.0) / 255.0;
    return;
  }
  vec3 c = vEmission.rgb;
  if (uLit) {
    vec3 n = normalize(vNormal);
    vec3 l = normalize(uLightPos - vWorld);
    c += vDiffuse.rgb * (uLightAmbient + uLightDiffuse * abs(dot(n, l)));
  }
  fragColor = vec4(min(c, vec3(1.0)), vDiffuse.a);
}
)";

enum TMeshKind : uint8_t { mkCube, mkPrism, mkSphere, mkQuad, mkLine };

struct TVertex {
  float p[3];
  float n[3];
};

// Per-instance data of a node primitive (attribute locations 2..9).
struct TInstance {
  // Column by column, the order in which QMatrix4x4 stores its data and the shader reads it.
  float m[16];
  float emission[4];
  float diffuse[4];
  float taper;
  uint32_t id;
};

// Red sits in the lowest byte of a TColor, so 0x0000FF gives 1, 0, 0.
void colorOf(TColor c, float alpha, float out[4]) {
  out[0] = static_cast<float>(c & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[3] = alpha;
}

} // namespace

// Holds the GL objects and the lists of the current frame. It calls OpenGL through the renderer it
// belongs to, whose functions Initialize has resolved.
struct TGLRenderer::Impl {
  TGLRenderer &gl;
  explicit Impl(TGLRenderer &r) : gl(r) {}

  // A shape built once and shared by its instances. Triangles and outline lie in one index buffer,
  // so the faces and the wireframe need no second vertex array.
  struct Mesh {
    TMeshKind kind;
    int slices;
    GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
    GLsizei indexCount = 0; // triangles (or the segments of a line), then the edges
    GLsizei edgeCount = 0;
    GLenum primitive = GL_TRIANGLES;
  };
  // Opaque instances that one draw call can cover: the same mesh, and either all faces or all
  // outlines.
  struct Bucket {
    int mesh;
    bool lines;
    std::vector<TInstance> items;
  };
  // A see-through instance, kept apart because these must be drawn in order of depth and not by
  // mesh.
  struct Blended {
    int mesh;
    bool lines;
    TGLBlendingMode mode;
    float depth;
    TInstance inst;
  };
  // What a pixel batch keeps on the GPU between frames. Geometry and colours have separate
  // buffers, so a change of colours alone does not upload positions again.
  struct BatchBuffers {
    GLuint vao = 0, geometry = 0, colors = 0;
    int mesh = -1;
    // Starts at a value that stands for nothing uploaded yet, so the first draw sends the
    // geometry.
    uint64_t geometryVersion = ~0ull;
    int count = 0;
    // Set when the batch is drawn, and cleared by the sweep in Render that frees the buffers of
    // batches without it.
    bool seen = false;
  };
  // The ids from first up to the next range's first belong to node. For a batch the distance from
  // first is the pixel index.
  struct IdRange {
    uint32_t first;
    const TGLBaseSceneObject *node;
    bool batch;
  };

  GLuint nodeProgram = 0, pixelProgram = 0;
  // Meshes are referred to by index, not by pointer, since the vector may move them when it grows.
  std::vector<Mesh> meshes;
  std::vector<Bucket> buckets;
  std::vector<Blended> blended;
  std::vector<const Blended *> blendOrder;
  std::vector<TInstance> uploadScratch;
  std::vector<const TGLPixelBatch *> batches;
  std::unordered_map<const TGLPixelBatch *, BatchBuffers> batchBuffers;
  std::vector<IdRange> ids;
  std::vector<float> geometryScratch;
  // 0 is left for the background, so the first id is 1.
  uint32_t nextId = 1;
  bool idPass = false;
  QVector3D eye;
  QMatrix4x4 viewProj;
  const TGLLightSource *light = nullptr;

  // Returns 0 on failure, with the cause in reason if one is wanted. The fragment stage is not
  // tried after a failed vertex stage, so the first log is the one reported.
  GLuint compile(const char *vs, const char *fs, QString *reason) {
    const auto stage = [&](GLenum type, const char *src) -> GLuint {
      GLuint s = gl.glCreateShader(type);
      gl.glShaderSource(s, 1, &src, nullptr);
      gl.glCompileShader(s);
      GLint ok = 0;
      gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        char log[1024] = {};
        gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (reason)
          *reason = QStringLiteral("shader: ") + QString::fromLatin1(log);
        gl.glDeleteShader(s);
        return 0;
      }
      return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs);
    GLuint f = v ? stage(GL_FRAGMENT_SHADER, fs) : 0;
    if (!v || !f) {
      if (v)
        gl.glDeleteShader(v);
      return 0;
    }
    GLuint p = gl.glCreateProgram();
    gl.glAttachShader(p, v);
    gl.glAttachShader(p, f);
    gl.glLinkProgram(p);
    // The shaders stay attached, so OpenGL only marks them here and frees them together with the
    // program.
    gl.glDeleteShader(v);
    gl.glDeleteShader(f);
    GLint ok = 0;
    gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      if (reason)
        *reason = QStringLiteral("shader program did not link");
      gl.glDeleteProgram(p);
      return 0;
    }
    return p;
  }

  // Triangles in idx; the outline a wireframe shows (the edges of the faces, no diagonals) in
  // edges.
  static void buildGeometry(TMeshKind kind, int slices, std::vector<TVertex> &v, std::vector<uint32_t> &idx,
                            std::vector<uint32_t> &edges) {
    // Two triangles share the diagonal a to c, while the outline takes just the four sides. Each
    // face gets its own four vertices because its normal differs from that of its neighbours.
    const auto quad = [&](TVertex a, TVertex b, TVertex c, TVertex d) {
      const auto base = static_cast<uint32_t>(v.size());
      v.insert(v.end(), {a, b, c, d});
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      edges.insert(edges.end(), {base, base + 1, base + 1, base + 2, base + 2, base + 3, base + 3, base});
    };
    switch (kind) {
    case mkCube: {
      // Six faces of the unit cube centred on the origin.
      const float h = 0.5f;
      // For axis 0 and sign 1 this gives the face x = 0.5 with normal (1, 0, 0), while y and z run
      // through the four corners. Opposite faces get opposite winding, which does no harm as long
      // as culling stays off.
      for (int axis = 0; axis < 3; ++axis)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
          float n[3] = {0, 0, 0};
          n[axis] = static_cast<float>(sgn);
          const int u = (axis + 1) % 3, w = (axis + 2) % 3;
          TVertex c[4];
          const float us[4] = {-h, h, h, -h}, ws[4] = {-h, -h, h, h};
          for (int k = 0; k < 4; ++k) {
            c[k].p[axis] = h * static_cast<float>(sgn);
            c[k].p[u] = us[k];
            c[k].p[w] = ws[k];
            std::copy(n, n + 3, c[k].n);
          }
          quad(c[0], c[1], c[2], c[3]);
        }
      break;
    }
    case mkQuad:
      quad({{-0.5f, -0.5f, 0}, {0, 0, 1}}, {{0.5f, -0.5f, 0}, {0, 0, 1}}, {{0.5f, 0.5f, 0}, {0, 0, 1}},
           {{-0.5f, 0.5f, 0}, {0, 0, 1}});
      break;
    case mkLine:
      // One unit along +Z from the origin; addAxes turns it to the other directions.
      v.push_back({{0, 0, 0}, {0, 0, 1}});
      v.push_back({{0, 0, 1}, {0, 0, 1}});
      idx.insert(idx.end(), {0u, 1u});
      edges.insert(edges.end(), {0u, 1u});
      break;
    case mkPrism: {
      // Radius 1 around Y, from y 0 to y 1, with both caps; four slices give a square of side 2.
      const int n = std::max(3, slices);
      const auto corner = [&](int k, float &x, float &z) {
        // With four slices the corners are turned by 45 degrees and pushed out to the square root
        // of 2: corner 0 lands on (1, 1) and corner 1 on (-1, 1), so the sides lie along the axes.
        const double a = 2.0 * M_PI * k / n + (n == 4 ? M_PI / 4 : 0.0);
        const double r = n == 4 ? std::sqrt(2.0) : 1.0;
        x = static_cast<float>(std::cos(a) * r);
        z = static_cast<float>(std::sin(a) * r);
      };
      for (int k = 0; k < n; ++k) {
        float x0, z0, x1, z1;
        corner(k, x0, z0);
        corner(k + 1, x1, z1);
        // The side's normal points through the middle of its two corners, which gives flat faces.
        float nx = (x0 + x1) / 2, nz = (z0 + z1) / 2;
        const float len = std::sqrt(nx * nx + nz * nz);
        nx /= len;
        nz /= len;
        quad({{x0, 0, z0}, {nx, 0, nz}}, {{x1, 0, z1}, {nx, 0, nz}}, {{x1, 1, z1}, {nx, 0, nz}},
             {{x0, 1, z0}, {nx, 0, nz}});
      }
      // The caps add no edges, because the side faces already carry both rims. Their rim vertices
      // are new ones, since the normal points up or down here.
      for (int cap = 0; cap < 2; ++cap) {
        const float y = static_cast<float>(cap), ny = cap ? 1.0f : -1.0f;
        const auto centre = static_cast<uint32_t>(v.size());
        v.push_back({{0, y, 0}, {0, ny, 0}});
        // The first corner is repeated at k = n, so the last triangle needs no wrap-around: four
        // slices give a centre and five rim vertices.
        for (int k = 0; k <= n; ++k) {
          float x, z;
          corner(k, x, z);
          v.push_back({{x, y, z}, {0, ny, 0}});
        }
        for (int k = 0; k < n; ++k)
          idx.insert(idx.end(), {centre, centre + 1 + static_cast<uint32_t>(k), centre + 2 + static_cast<uint32_t>(k)});
      }
      break;
    }
    case mkSphere: {
      const int rings = 12, segs = 16;
      // The seam column and the poles are stored repeatedly, which makes each ring 17 vertices
      // long and keeps the index arithmetic plain. On a unit sphere the normal equals the
      // position.
      for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segs; ++s) {
          const double th = M_PI * r / rings, ph = 2 * M_PI * s / segs;
          const auto x = static_cast<float>(std::sin(th) * std::cos(ph)), y = static_cast<float>(std::cos(th)),
                     z = static_cast<float>(std::sin(th) * std::sin(ph));
          v.push_back({{x, y, z}, {x, y, z}});
        }
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
          // a is a vertex and b the one below it in the next ring: r = 1 and s = 2 give 19 and 36.
          const auto a = static_cast<uint32_t>(r * (segs + 1) + s), b = a + static_cast<uint32_t>(segs + 1);
          idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
          edges.insert(edges.end(), {a, b, a, a + 1});
        }
      break;
    }
    }
  }

  // Finds a mesh or builds it on first use, so it must run with the context current. It leaves no
  // vertex array bound after building one; callers fetch their mesh before binding their own.
  int mesh(TMeshKind kind, int slices = 0) {
    // Only prisms depend on the slice count; clearing it for the rest lets them share a single
    // mesh.
    if (kind != mkPrism)
      slices = 0;
    for (size_t i = 0; i < meshes.size(); ++i)
      if (meshes[i].kind == kind && meshes[i].slices == slices)
        return static_cast<int>(i);
    Mesh m{kind, slices};
    std::vector<TVertex> v;
    std::vector<uint32_t> idx, edges;
    buildGeometry(kind, slices, v, idx, edges);
    m.primitive = kind == mkLine ? GL_LINES : GL_TRIANGLES;
    m.indexCount = static_cast<GLsizei>(idx.size());
    m.edgeCount = static_cast<GLsizei>(edges.size());
    // The edges follow the triangles, so indexCount is also where the outline starts; draw relies
    // on this.
    idx.insert(idx.end(), edges.begin(), edges.end());
    gl.glGenVertexArrays(1, &m.vao);
    gl.glBindVertexArray(m.vao);
    gl.glGenBuffers(1, &m.vbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(TVertex)), v.data(), GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TVertex), reinterpret_cast<void *>(3 * sizeof(float)));
    gl.glGenBuffers(1, &m.ebo);
    // The vertex array remembers this binding, so it has to be made while m.vao is bound.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                    GL_STATIC_DRAW);
    // The node instances of this mesh.
    gl.glGenBuffers(1, &m.instances);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // An attribute holds at most four floats, so the matrix takes locations 2 to 5, 16 bytes
    // apart. Divisor 1 moves on once per instance instead of once per vertex.
    for (int c = 0; c < 4; ++c) {
      gl.glEnableVertexAttribArray(2 + c);
      gl.glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(TInstance),
                               reinterpret_cast<void *>(offsetof(TInstance, m) + c * 4 * sizeof(float)));
      gl.glVertexAttribDivisor(2 + c, 1);
    }
    gl.glEnableVertexAttribArray(6);
    gl.glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(TInstance), reinterpret_cast<void *>(offsetof(TInstance, emission)));
    gl.glVertexAttribDivisor(6, 1);
    gl.glEnableVertexAttribArray(7);
    gl.glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(TInstance), reinterpret_cast<void *>(offsetof(TInstance, diffuse)));
    gl.glVertexAttribDivisor(7, 1);
    gl.glEnableVertexAttribArray(8);
    gl.glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(TInstance), reinterpret_cast<void *>(offsetof(TInstance, taper)));
    gl.glVertexAttribDivisor(8, 1);
    gl.glEnableVertexAttribArray(9);
    gl.glVertexAttribIPointer(9, 1, GL_UNSIGNED_INT, sizeof(TInstance), reinterpret_cast<void *>(offsetof(TInstance, id)));
    gl.glVertexAttribDivisor(9, 1);
    gl.glBindVertexArray(0);
    meshes.push_back(m);
    return static_cast<int>(meshes.size()) - 1;
  }

  // The reference holds only until the next new bucket, as the vector may then move its entries.
  Bucket &bucket(int meshIndex, bool lines) {
    for (Bucket &b : buckets)
      if (b.mesh == meshIndex && b.lines == lines)
        return b;
    buckets.push_back({meshIndex, lines, {}});
    return buckets.back();
  }

  // Reserves count ids in a row and records who owns them. With a cube first and then a batch of
  // 100 pixels, the cube has id 1, the batch 2 to 101, and the next node gets 102. Because nextId
  // only grows, the table stays sorted by first, which Lookup needs.
  uint32_t takeId(const TGLBaseSceneObject *node, bool batch, uint32_t count) {
    const uint32_t id = nextId;
    ids.push_back({id, node, batch});
    nextId += std::max<uint32_t>(count, 1);
    return id;
  }

  // Turns a node's material and matrix into one instance and files it as opaque or blended. A line
  // colour replaces the emission and blackens the diffuse part, so the light cannot tint the axes.
  void add(const TGLBaseSceneObject &node, int meshIndex, const QMatrix4x4 &m, float taper, uint32_t id,
           const TColor *lineColor = nullptr) {
    const TGLMaterial &mat = node.Material();
    TInstance inst;
    std::copy(m.constData(), m.constData() + 16, inst.m);
    // A line mesh counts as lines whatever the material says, so it always lands in the same kind
    // of bucket.
    const bool lines = mat.PolygonMode == pmLines || meshes[static_cast<size_t>(meshIndex)].kind == mkLine;
    colorOf(lineColor ? *lineColor : mat.FrontEmission, 1.0f, inst.emission);
    colorOf(lineColor ? clBlack : mat.FrontDiffuse,
            mat.Blending == bmOpaque ? 1.0f : mat.DiffuseAlpha, inst.diffuse);
    inst.taper = taper;
    inst.id = id;
    // In the id pass see-through nodes go with the opaque ones: blending would mix two ids into a
    // third, and they should hide what lies behind them.
    if (mat.Blending != bmOpaque && !idPass) {
      // Squared distance from the eye to the instance's own origin. Only the order matters, so the
      // root is saved.
      const float depth = (m.map(QVector3D()) - eye).lengthSquared();
      blended.push_back({meshIndex, lines, mat.Blending, depth, inst});
      return;
    }
    bucket(meshIndex, lines).items.push_back(inst);
  }

  // Shows the node's local directions: X red, Y green, Z blue. The line mesh runs along +Z, so a
  // quarter turn about Y brings it to +X and one of -90 degrees about X to +Y. The three arms
  // share an id, and a hit on them names the node.
  void addAxes(const TGLBaseSceneObject &node, const QMatrix4x4 &world) {
    const int line = mesh(mkLine);
    const uint32_t id = takeId(&node, false, 1);
    QMatrix4x4 z = world, x = world, y = world;
    x.rotate(90, 0, 1, 0);
    y.rotate(-90, 1, 0, 0);
    static const TColor red = clRed, green = clLime, blue = clBlue;
    add(node, line, x, 1, id, &red);
    add(node, line, y, 1, id, &green);
    add(node, line, z, 1, id, &blue);
  }

  // Collects a node and then its children, parents first; an invisible node takes its whole
  // subtree with it. Nothing but meshes touches OpenGL here, as the drawing waits until the lists
  // are complete.
  void walk(const TGLBaseSceneObject &node) {
    if (!node.Visible())
      return;
    const QMatrix4x4 &world = node.AbsoluteMatrix();
    switch (node.Kind()) {
    case nkCube: {
      const auto &c = static_cast<const TGLCube &>(node);
      // Without faces the cube takes no id and draws nothing itself, but its axes and children
      // still follow.
      if (c.ShowFaces()) {
        QMatrix4x4 m = world;
        m.scale(c.CubeWidth(), c.CubeHeight(), c.CubeDepth());
        add(node, mesh(mkCube), m, 1, takeId(&node, false, 1));
      }
      break;
    }
    case nkCylinder:
    case nkKorvCylinder: {
      const auto &c = static_cast<const TGLCylinder &>(node);
      QMatrix4x4 m = world;
      float taper = 1;
      // The prism runs from y 0 to 1, so moving it down by half the height centres it. The taper
      // is relative to the bottom: radii 0.5 below and 0.25 on top give 0.5.
      if (c.BottomRadius() > 0) {
        m.translate(0, -c.Height() / 2, 0);
        m.scale(c.BottomRadius(), c.Height(), c.BottomRadius());
        taper = c.TopRadius() / c.BottomRadius();
      } else {
        // A bottom radius of 0 would mean dividing by zero. The prism is turned upside down
        // instead: its wide foot sits at the top with the top radius, and the negative height
        // brings the point down.
        m.translate(0, c.Height() / 2, 0);
        m.scale(c.TopRadius(), -c.Height(), c.TopRadius());
        taper = 0;
      }
      add(node, mesh(mkPrism, c.Slices()), m, taper, takeId(&node, false, 1));
      break;
    }
    case nkCone:
    case nkKorvCone: {
      const auto &c = static_cast<const TGLCone &>(node);
      QMatrix4x4 m = world;
      m.translate(0, -c.Height() / 2, 0);
      // A cone is a prism whose taper is 0, with its base half the height below the node's origin.
      m.scale(c.BottomRadius(), c.Height(), c.BottomRadius());
      add(node, mesh(mkPrism, 16), m, 0, takeId(&node, false, 1));
      break;
    }
    case nkSphere: {
      QMatrix4x4 m = world;
      const float r = static_cast<const TGLSphere &>(node).Radius();
      m.scale(r);
      add(node, mesh(mkSphere), m, 1, takeId(&node, false, 1));
      break;
    }
    case nkFrustrum: {
      const auto &f = static_cast<const TGLFrustrum &>(node);
      QMatrix4x4 m = world;
      // The four-slice prism is 2 wide, hence the halves. The base stays at the node's origin and
      // is not centred in height.
      m.scale(f.BaseWidth() / 2, f.Height(), f.BaseDepth() / 2);
      // The sides would meet at the apex height, so cutting at height 1 of an apex at 2 leaves a
      // top of half the size. A frustum as high as its apex ends in a point, and an apex height of
      // 0 or less gives straight sides.
      const float taper = f.ApexHeight() > 0 ? std::max(0.0f, 1 - f.Height() / f.ApexHeight()) : 1;
      add(node, mesh(mkPrism, 4), m, taper, takeId(&node, false, 1));
      break;
    }
    case nkPlane: {
      const auto &p = static_cast<const TGLPlane &>(node);
      QMatrix4x4 m = world;
      m.scale(p.Width(), p.Height(), 1);
      add(node, mesh(mkQuad), m, 1, takeId(&node, false, 1));
      break;
    }
    case nkArrowLine: {
      const auto &a = static_cast<const TGLArrowLine &>(node);
      const uint32_t id = takeId(&node, false, 1);
      // The head is part of the total height. A height of 2 with a head of 0.5 gives a shaft of
      // 1.5, from z -1 to 0.5, and a head from there to 1. A head longer than the arrow leaves a
      // shaft of length 0.
      const float shaft = std::max(0.0f, a.Height() - a.TopArrowHeadHeight());
      QMatrix4x4 s = world;
      s.translate(0, 0, -a.Height() / 2);
      s.rotate(90, 1, 0, 0);
      // Copied before the shaft's scale, which would otherwise stretch the head too. Both parts
      // share the id.
      QMatrix4x4 h = s;
      s.scale(a.BottomRadius(), shaft, a.BottomRadius());
      add(node, mesh(mkPrism, 8), s, 1, id);
      h.translate(0, shaft, 0);
      h.scale(a.TopArrowHeadRadius(), a.TopArrowHeadHeight(), a.TopArrowHeadRadius());
      add(node, mesh(mkPrism, 8), h, 0, id);
      break;
    }
    case nkPixelBatch: {
      const auto &b = static_cast<const TGLPixelBatch &>(node);
      // Batches are only noted here; they need another program and take their ids when they are
      // drawn.
      if (b.PixelCount() > 0)
        batches.push_back(&b);
      break;
    }
    default:
      break;
    }
    if (node.ShowAxes())
      addAxes(node, world);
    for (int i = 0; i < node.Count(); ++i)
      walk(*node.Child(i));
  }

  // Takes the first visible light in tree order and ignores later ones; a light below an invisible
  // node does not count.
  void findLight(const TGLBaseSceneObject &node) {
    if (light || !node.Visible())
      return;
    if (node.Kind() == nkLightSource) {
      light = static_cast<const TGLLightSource *>(&node);
      return;
    }
    for (int i = 0; i < node.Count(); ++i)
      findLight(*node.Child(i));
  }

  // Brings the batch's buffers up to date and draws its pixels in a single call. Expects the pixel
  // program to be in use, since the uniforms go to the current program.
  void drawBatch(const TGLPixelBatch &b, GLint locBatch, GLint locPre, GLint locIdBase, int &calls) {
    BatchBuffers &buf = batchBuffers[&b];
    buf.seen = true;
    int meshIndex = -1;
    QVector3D pre;
    switch (b.Shape()) {
    case psSquare: meshIndex = mesh(mkQuad); break;
    case psCube: meshIndex = mesh(mkCube); break;
    case psCylinder:
      meshIndex = mesh(mkPrism, b.Slices());
      // Centres the prism, which stands on y 0, on the pixel's position; the square and the cube
      // are centred already.
      pre = QVector3D(0, -0.5f, 0);
      break;
    }
    const int n = b.PixelCount();
    // The vertex array ties the mesh to this batch's buffers, so a change of shape or slices needs
    // a new one. The two data buffers are kept.
    if (!buf.vao || buf.mesh != meshIndex) {
      if (buf.vao)
        gl.glDeleteVertexArrays(1, &buf.vao);
      const Mesh &m = meshes[static_cast<size_t>(meshIndex)];
      gl.glGenVertexArrays(1, &buf.vao);
      gl.glBindVertexArray(buf.vao);
      gl.glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      gl.glEnableVertexAttribArray(0);
      gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
      gl.glEnableVertexAttribArray(1);
      gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TVertex), reinterpret_cast<void *>(3 * sizeof(float)));
      gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
      if (!buf.geometry)
        gl.glGenBuffers(1, &buf.geometry);
      if (!buf.colors)
        gl.glGenBuffers(1, &buf.colors);
      gl.glBindBuffer(GL_ARRAY_BUFFER, buf.geometry);
      gl.glEnableVertexAttribArray(10);
      gl.glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
      gl.glVertexAttribDivisor(10, 1);
      gl.glEnableVertexAttribArray(11);
      gl.glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void *>(3 * sizeof(float)));
      gl.glVertexAttribDivisor(11, 1);
      gl.glBindBuffer(GL_ARRAY_BUFFER, buf.colors);
      gl.glEnableVertexAttribArray(12);
      // Colours go up as raw bytes and are scaled to 0..1 by OpenGL. The first byte in memory is
      // read as red, which on a little-endian machine matches colorOf.
      gl.glVertexAttribPointer(12, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TColor), nullptr);
      gl.glVertexAttribDivisor(12, 1);
      buf.mesh = meshIndex;
      buf.geometryVersion = ~0ull;
    }
    gl.glBindVertexArray(buf.vao);
    bool colorsDue = const_cast<TGLPixelBatch &>(b).TakeColorChanges();
    if (buf.geometryVersion != b.GeometryVersion() || buf.count != n) {
      // Seven floats per pixel: position, size and the presence flag, matching the offsets 0 and 3
      // set above.
      geometryScratch.resize(static_cast<size_t>(n) * 7);
      for (int i = 0; i < n; ++i) {
        const QVector3D &p = b.PixelPosition(i), &s = b.PixelSize(i);
        float *g = &geometryScratch[static_cast<size_t>(i) * 7];
        g[0] = p.x(), g[1] = p.y(), g[2] = p.z();
        g[3] = s.x(), g[4] = s.y(), g[5] = s.z();
        g[6] = b.PixelPresent(i) ? 1.0f : 0.0f;
      }
      gl.glBindBuffer(GL_ARRAY_BUFFER, buf.geometry);
      gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometryScratch.size() * sizeof(float)),
                      geometryScratch.data(), GL_STATIC_DRAW);
      buf.geometryVersion = b.GeometryVersion();
      // A new pixel count needs a colour buffer of a new size. It is allocated empty here, so the
      // colours must be sent below even if none has changed.
      if (buf.count != n) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, buf.colors);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(TColor)), nullptr, GL_DYNAMIC_DRAW);
        buf.count = n;
      }
      colorsDue = true;
    }
    if (colorsDue) {
      gl.glBindBuffer(GL_ARRAY_BUFFER, buf.colors);
      gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(TColor)), b.Colors().data());
    }
    gl.glUniformMatrix4fv(locBatch, 1, GL_FALSE, b.AbsoluteMatrix().constData());
    gl.glUniform3f(locPre, pre.x(), pre.y(), pre.z());
    // Reserves one id per pixel, absent ones included, so that an id leads back to the pixel's
    // index.
    gl.glUniform1ui(locIdBase, takeId(&b, true, static_cast<uint32_t>(n)));
    draw(meshes[static_cast<size_t>(meshIndex)], b.Material().PolygonMode == pmLines, n);
    ++calls;
  }

  // Serves both programs, as they share the fragment shader. The program is made current first
  // because glUniform calls act on the current one.
  void setCommonUniforms(GLuint program, bool lit) {
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProj.constData());
    gl.glUniform1i(gl.glGetUniformLocation(program, "uIdPass"), idPass ? 1 : 0);
    gl.glUniform1i(gl.glGetUniformLocation(program, "uLit"), lit && !idPass ? 1 : 0);
    // Without a light in the scene, a white one shines from the eye, with a weak grey ambient of
    // 38/255, about 0.15.
    QVector3D lp = light ? light->AbsolutePosition() : eye;
    const QColor amb = light ? light->Ambient : QColor(38, 38, 38);
    const QColor dif = light ? light->Diffuse : QColor(255, 255, 255);
    gl.glUniform3f(gl.glGetUniformLocation(program, "uLightPos"), lp.x(), lp.y(), lp.z());
    gl.glUniform3f(gl.glGetUniformLocation(program, "uLightAmbient"), amb.redF(), amb.greenF(), amb.blueF());
    gl.glUniform3f(gl.glGetUniformLocation(program, "uLightDiffuse"), dif.redF(), dif.greenF(), dif.blueF());
  }

  void drawInstances(int meshIndex, bool lines, const TInstance *data, size_t count, int &calls) {
    const Mesh &m = meshes[static_cast<size_t>(meshIndex)];
    gl.glBindVertexArray(m.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Replaces the whole buffer on each call, so one mesh can be drawn several times in a frame
    // with different instances, as faces, as outlines and in blended runs.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(TInstance)), data, GL_STREAM_DRAW);
    draw(m, lines, static_cast<GLsizei>(count));
    ++calls;
  }

  void draw(const Mesh &m, bool lines, GLsizei count) {
    // The outline starts behind the triangles, at a byte offset: a cube has 36 triangle indices of
    // 4 bytes, so its edges begin at byte 144. A line mesh takes the other branch, its primitive
    // being GL_LINES already.
    if (lines && m.kind != mkLine)
      gl.glDrawElementsInstanced(GL_LINES, m.edgeCount, GL_UNSIGNED_INT,
                                 reinterpret_cast<void *>(static_cast<size_t>(m.indexCount) * sizeof(uint32_t)), count);
    else
      gl.glDrawElementsInstanced(m.primitive, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
  }
};

TGLRenderer::TGLRenderer() : d(std::make_unique<Impl>(*this)) {}

// Deletes no GL objects, because no context need be current here; Release must have been called
// before.
TGLRenderer::~TGLRenderer() = default;

// Resolves the OpenGL functions and compiles both programs. A second call does nothing, and after
// a failure Render keeps returning without drawing.
bool TGLRenderer::Initialize(QString *reason) {
  if (FInitialized)
    return true;
  if (!initializeOpenGLFunctions()) {
    if (reason)
      *reason = QStringLiteral("the context offers no OpenGL 3.3 core functions");
    return false;
  }
  d->nodeProgram = d->compile(kNodeVertex, kFragment, reason);
  d->pixelProgram = d->nodeProgram ? d->compile(kPixelVertex, kFragment, reason) : 0;
  if (!d->nodeProgram || !d->pixelProgram)
    return false;
  FInitialized = true;
  return true;
}

// Frees all GL objects and may be called more than once. Initialize can set the renderer up again
// afterwards, and meshes and buffers are then rebuilt on demand.
void TGLRenderer::Release() {
  if (!FInitialized)
    return;
  for (auto &m : d->meshes) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint b[3] = {m.vbo, m.ebo, m.instances};
    glDeleteBuffers(3, b);
  }
  for (auto &[batch, buf] : d->batchBuffers) {
    glDeleteVertexArrays(1, &buf.vao);
    GLuint b[2] = {buf.geometry, buf.colors};
    glDeleteBuffers(2, b);
  }
  d->meshes.clear();
  d->batchBuffers.clear();
  // The buckets hold mesh indices, which mean nothing once the meshes are gone.
  d->buckets.clear();
  glDeleteProgram(d->nodeProgram);
  glDeleteProgram(d->pixelProgram);
  FInitialized = false;
}

void TGLRenderer::Render(const TGLBaseSceneObject &root, const TGLCamera &camera, const TGLViewport &viewport,
                         TColor background, bool idPass) {
  FDrawCalls = 0;
  if (!FInitialized || viewport.Width <= 0 || viewport.Height <= 0)
    return;
  Impl &s = *d;
  s.idPass = idPass;
  s.eye = camera.EyePosition();
  s.viewProj = ProjectionMatrix(camera, viewport) * ViewMatrix(camera);
  s.light = nullptr;
  s.findLight(root);
  // The buckets stay and only their contents go, so the memory is reused from frame to frame.
  for (auto &b : s.buckets)
    b.items.clear();
  s.blended.clear();
  s.batches.clear();
  s.ids.clear();
  s.nextId = 1;
  s.walk(root);

  glViewport(0, 0, viewport.Width, viewport.Height);
  // Dithering could alter a colour by a step, which in the id pass would be a different id. The
  // state is set in full, since other code may share the context.
  glDisable(GL_DITHER);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Clearing the depth buffer obeys this mask, so it has to be on before glClear.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  float bg[4];
  // Black reads back as id 0, which Lookup takes for the background.
  colorOf(idPass ? clBlack : background, 1, bg);
  glClearColor(bg[0], bg[1], bg[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  int calls = 0;
  s.setCommonUniforms(s.nodeProgram, true);
  for (const auto &b : s.buckets)
    if (!b.items.empty())
      s.drawInstances(b.mesh, b.lines, b.items.data(), b.items.size(), calls);

  if (!s.batches.empty()) {
    // Pixels shine by their own colour, so they are drawn unlit.
    s.setCommonUniforms(s.pixelProgram, false);
    const GLint locBatch = glGetUniformLocation(s.pixelProgram, "uBatch");
    const GLint locPre = glGetUniformLocation(s.pixelProgram, "uPre");
    const GLint locIdBase = glGetUniformLocation(s.pixelProgram, "uIdBase");
    for (const TGLPixelBatch *b : s.batches)
      s.drawBatch(*b, locBatch, locPre, locIdBase, calls);
  }
  // Buffers of batches that left the scene go with them.
  for (auto it = s.batchBuffers.begin(); it != s.batchBuffers.end();) {
    if (!it->second.seen) {
      glDeleteVertexArrays(1, &it->second.vao);
      GLuint b[2] = {it->second.geometry, it->second.colors};
      glDeleteBuffers(2, b);
      it = s.batchBuffers.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }

  if (!s.blended.empty()) {
    // The pixel program may be the current one now, so the node program and its uniforms are set
    // again.
    s.setCommonUniforms(s.nodeProgram, true);
    s.blendOrder.clear();
    // The pointers stay good because the walk is over and s.blended no longer grows.
    for (const auto &b : s.blended)
      s.blendOrder.push_back(&b);
    // Farthest first; equal depths keep the scene's order (the entries lie in one array), and
    // no sort buffer is allocated per frame.
    std::sort(s.blendOrder.begin(), s.blendOrder.end(),
              [](const auto *a, const auto *b) { return a->depth != b->depth ? a->depth > b->depth : a < b; });
    glEnable(GL_BLEND);
    // See-through faces are still tested against the opaque ones but write no depth, so they do
    // not cut each other off.
    glDepthMask(GL_FALSE);
    size_t i = 0;
    // Draws each run of neighbours with the same mesh, outline flag and mode in one call. Only
    // neighbours may be joined, or the depth order would be lost: A A B A takes three calls.
    while (i < s.blendOrder.size()) {
      const auto *first = s.blendOrder[i];
      s.uploadScratch.clear();
      size_t j = i;
      for (; j < s.blendOrder.size(); ++j) {
        const auto *b = s.blendOrder[j];
        if (b->mesh != first->mesh || b->lines != first->lines || b->mode != first->mode)
          break;
        s.uploadScratch.push_back(b->inst);
      }
      // Additive light adds to what is behind it; the other mode covers it in proportion to alpha.
      if (first->mode == bmAdditive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      s.drawInstances(first->mesh, first->lines, s.uploadScratch.data(), s.uploadScratch.size(), calls);
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  FDrawCalls = calls;
}

// Finds the owner of an id from the last Render, which rebuilds the table each time it draws. The
// hit holds a plain pointer into that scene, so it must be used before the node is deleted.
TGLIdHit TGLRenderer::Lookup(uint32_t id) const {
  const auto &ids = d->ids;
  if (id == 0 || ids.empty() || id >= d->nextId)
    return {};
  // Finds the first range that starts beyond the id; the one before it is the owner. With ranges
  // from 1 and 2 to 101, id 50 leads to the second, a batch, and to pixel 50 - 2 = 48. Nodes that
  // are not batches report pixel -1.
  auto it = std::upper_bound(ids.begin(), ids.end(), id, [](uint32_t v, const auto &r) { return v < r.first; });
  if (it == ids.begin())
    return {};
  --it;
  return {it->node, it->batch ? static_cast<int>(id - it->first) : -1};
}

namespace {
// Follows the same visibility rule as walk: a hidden node hides the texts below it. Children are
// painted after their parent and so lie over it.
void paintHUD(QPainter &painter, const TGLBaseSceneObject &node) {
  if (!node.Visible())
    return;
  if (node.Kind() == nkHUDText) {
    const auto &t = static_cast<const TGLHUDText &>(node);
    if (!t.Text().isEmpty()) {
      QFont font(t.FontName());
      // Qt does not accept a point size of 0 or less, so 1 is the least.
      font.setPointSize(std::max(1, t.FontSize()));
      painter.setFont(font);
      const TColor c = t.ModulateColor();
      painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      const QFontMetrics fm(font);
      int y = static_cast<int>(t.Position().y());
      // A text of two lines breaks at a carriage return, a line feed or both.
      static const QRegularExpression kHudLineBreak(QStringLiteral("\r\n|\r|\n"));
      for (const QString &line : t.Text().split(kHudLineBreak)) {
        // drawText wants the baseline, while the position is the top of the text, hence the
        // ascent. With y 10, ascent 12 and line height 15, two lines are drawn at 22 and 37.
        painter.drawText(static_cast<int>(t.Position().x()), y + fm.ascent(), line);
        y += fm.height();
      }
    }
  }
  for (int i = 0; i < node.Count(); ++i)
    paintHUD(painter, *node.Child(i));
}
} // namespace

// Runs on the finished picture with a QPainter and needs no OpenGL. The painter keeps the last
// text's font and pen afterwards.
void PaintHUDTexts(QPainter &painter, const TGLBaseSceneObject &root) { paintHUD(painter, root); }
