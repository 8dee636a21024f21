"""Writes the mesh files that objects.zasm loads into the media folder given as argument.

strip65535.obj and strip65536.obj are triangle strips over that many vertices (every triangle
shares two vertices with the one before): the first fits one 16-bit buffer, the second is split
into two, with the two vertices at the cut copied into the second buffer. The rest are small
files, each with one fault the loader must name.
"""
import os
import sys

media = sys.argv[1]


def write(name, text):
    with open(os.path.join(media, name), "w", encoding="ascii", newline="") as f:
        f.write(text)


def strip(count):
    lines = [f"v {v % 256} {v // 256} {v % 7}" for v in range(count)]
    lines += [f"f {v + 1} {v + 2} {v + 3}" for v in range(count - 2)]
    return "\n".join(lines) + "\n"


write("strip65535.obj", strip(65535))
write("strip65536.obj", strip(65536))

TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
write("empty.obj", "")
write("nopositions.obj", "vn 0 0 1\nf 1 2 3\n")
write("nofaces.obj", TRIANGLE)
write("position.obj", TRIANGLE + "f 1 2 4\n")
write("zero.obj", TRIANGLE + "f 0 1 2\n")
write("texture.obj", TRIANGLE + "vt 0 0\nf 1/2 2/1 3/1\n")
write("normal.obj", TRIANGLE + "vn 0 0 1\nf 1//1 2//2 3//1\n")
write("blank.obj", TRIANGLE + "f 1 /1 3\n")
# A quad as a fan of two triangles, 2 units tall: loaded with height 10 it is 10 tall.
write("quad.obj", "v 0 0 0\r\nv 1 0 0\r\nv 1 2 0\r\nv 0 2 0\r\nf 1 2 3 4\r\n")

# Spaces are dropped inside numbers ("1 0" is 10); the position and rotation place the object.
write("triangle.ago", """# one triangle
Object {
  VertexCount { 3 }
  Position { 1 0, 2.5, -3 }
  RotationQuat { 0, 1, 0, 0 }
  IndexCount { 3 }
  Indices { 0, 1, 2 }
  VertexAttrib {
    Name { "position" }
    Type { "Float" }
    Components { 3 }
    Data { 0,0,0, 1,0,0, 0,1,0 }
  }
}
""")
write("noobject.ago", "Mesh { }\n")
write("longname.ago", "Object { ThisChunkNameIsMuchLongerThanThirty { 1 } }\n")
write("bracket.ago", "Object { Vertex} }\n")
write("eofname.ago", "Object { VertexCount")
write("eofchunk.ago", "Object { VertexCount { 3 }")
write("fewfloats.ago", "Object { Position { 1, 2 } }")
write("manyints.ago", "Object { VertexCount { 3 } IndexCount { 3 } Indices { 0, 1, 2, 0 } }")
write("badindex.ago", """Object { VertexCount { 3 } IndexCount { 3 } Indices { 0, 1, 3 }
  VertexAttrib { Name { "position" } Type { "float" } Components { 3 } Data { 0,0,0, 1,0,0, 0,1,0 } } }""")
write("huge.ago", "Object { VertexCount { 4000000000 } }")
write("mesh.txt", "not a mesh\n")
