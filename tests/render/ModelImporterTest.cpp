/*
 * Tests ModelImporter::Import on model files built byte by byte in a temporary directory. Small
 * writers produce PLY, STL, FBX, zlib and glTF data in memory. In one table, each hostile file
 * declares more than it holds, passes the size bound or is a FIFO, and must be refused with an
 * expected error substring. In another, each well-formed file of the same formats must import with
 * a known triangle count. Two more tests cover a FIFO material library, which only warns, and the
 * cancellation flag.
 */
#include "render/ModelImporter.h"

#include "app/platform/FileLimits.h"
#include "support/LogCapture.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::Graphics::ModelImporter;

namespace {

// ------------------------------------------------------------ small writers

template <typename T>
void put(std::string& bytes, T value)
{
    // Appends the value's bytes in host order, so fields are little-endian only on a little-endian
    // host; the big-endian PLY case reverses them by hand.
    const auto* raw = reinterpret_cast<const char*>(&value);
    bytes.append(raw, sizeof(T));
}

std::string floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (const float value : values)
        put(bytes, value);
    return bytes;
}

// A PLY header over vertices of x, y, z floats and faces of one list of indices.
std::string plyHeader(const char* format, const std::string& vertices, const char* listType = "uchar",
                      const char* faces = "1")
{
    // The counts are text so cases can declare values no int holds, such as 4294967299, which is
    // 2^32 + 3 and would wrap to the triangle's 3 in 32 bits.
    return std::string("ply\nformat ") + format + " 1.0\nelement vertex " + vertices +
        "\nproperty float x\nproperty float y\nproperty float z\nelement face " + faces + "\nproperty list " +
        listType + " int vertex_indices\nend_header\n";
}

// Three vertices of a unit right triangle, one per line, for text PLY bodies.
constexpr const char* TriangleLines = "0 0 0\n1 0 0\n0 1 0\n";

std::string binaryTriangle(std::uint32_t listLength, std::uint8_t lengthBytes = 1)
{
    // Nine floats for three vertices, then the face list: its length as one byte, or as a uint32
    // for any other lengthBytes, followed by three int32 indices whatever the length claims.
    std::string body = floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    if (lengthBytes == 1)
        put(body, static_cast<std::uint8_t>(listLength));
    else
        put(body, listLength);
    for (const std::int32_t index : {0, 1, 2})
        put(body, index);
    return body;
}

// A binary STL of one triangle that claims `count` triangles.
std::string binaryStl(std::uint32_t count)
{
    // There are 80 header bytes, a uint32 count, one triangle of 12 floats and a 2-byte attribute,
    // so 80 + 4 + 48 + 2 = 134 bytes. A count of 2147483649 at 50 bytes per triangle is
    // 107374182450, which is 50 modulo 2^32, so 84 + 50 wraps to exactly those 134 bytes.
    std::string bytes(80, 'x');
    put(bytes, count);
    bytes += floats({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    bytes.append(2, '\0');
    return bytes;
}

// A binary FBX file (version 7400), written node by node.
struct FbxNode {
    // A record's name, its already-encoded properties from fbxString, fbxLong, fbxInt or fbxArray,
    // and its nested records.
    std::string name;
    std::vector<std::string> properties;
    std::vector<FbxNode> children;
};

std::string fbxString(const std::string& text)
{
    // Type code 'S', a uint32 byte length, then the text with no terminator, so zero bytes inside
    // it stay part of it.
    std::string bytes = "S";
    put(bytes, static_cast<std::uint32_t>(text.size()));
    return bytes + text;
}

std::string fbxLong(std::int64_t value)
{
    // Type code 'L' and the value as 8 host-order bytes; fbxInt below does the same with 'I' and 4
    // bytes.
    std::string bytes = "L";
    put(bytes, value);
    return bytes;
}

std::string fbxInt(std::int32_t value)
{
    std::string bytes = "I";
    put(bytes, value);
    return bytes;
}

// An array property of `type` ('d', 'i', ...): its declared length and encoding
// (0 raw, 1 zlib), followed by `stored` as its bytes.
std::string fbxArray(char type, std::uint32_t length, std::uint32_t encoding, const std::string& stored)
{
    // The last header field is the byte count of `stored`, separate from the declared length, so
    // cases can declare more values than their bytes hold.
    std::string bytes(1, type);
    put(bytes, length);
    put(bytes, encoding);
    put(bytes, static_cast<std::uint32_t>(stored.size()));
    return bytes + stored;
}

std::string fbxRecord(const FbxNode& node, std::size_t offset)
{
    std::string properties;
    for (const std::string& property : node.properties)
        properties += property;
    // The header is 4 + 4 + 4 + 1 = 13 bytes before the name, and its first field is the record's
    // absolute end offset, so `offset` must be where the record starts; each child starts after
    // this header, the properties and the children already encoded.
    const std::size_t headerBytes = 13 + node.name.size();
    std::string children;
    for (const FbxNode& child : node.children)
        children += fbxRecord(child, offset + headerBytes + properties.size() + children.size());
    // A record with children ends with a 13-byte all-zero record after them; a childless record
    // has none.
    if (!node.children.empty())
        children.append(13, '\0');
    std::string bytes;
    put(bytes, static_cast<std::uint32_t>(offset + headerBytes + properties.size() + children.size()));
    put(bytes, static_cast<std::uint32_t>(node.properties.size()));
    put(bytes, static_cast<std::uint32_t>(properties.size()));
    put(bytes, static_cast<std::uint8_t>(node.name.size()));
    return bytes + node.name + properties + children;
}

std::string fbxFile(const std::vector<FbxNode>& nodes)
{
    // The 23 magic bytes need an explicit length because they contain zero bytes; with the uint32
    // version after them, the first record starts at offset 27.
    std::string bytes("Kaydara FBX Binary  \0\x1a\0", 23);
    put(bytes, static_cast<std::uint32_t>(7400));
    // bytes.size() is the next record's absolute start, which fbxRecord needs for its end offsets.
    for (const FbxNode& node : nodes)
        bytes += fbxRecord(node, bytes.size());
    // An all-zero record closes the top level, then 160 more zero bytes follow.
    bytes.append(13, '\0');
    return bytes + std::string(160, '\0');
}

// A mesh of one triangle, its geometry connected to a model under the scene's
// root; `vertices` is the array property of its positions.
std::string fbxTriangle(const std::string& vertices)
{
    // Geometry has id 100 and Model has id 200; the Connections link geometry to model and model
    // to id 0. PolygonVertexIndex holds three raw int32 values, 12 bytes.
    const FbxNode geometry{
        "Geometry",
        {fbxLong(100), fbxString(std::string("Tri\0\1Geometry", 13)), fbxString("Mesh")},
        {{"Vertices", {vertices}, {}},
         {"PolygonVertexIndex", {fbxArray('i', 3, 0, std::string("\0\0\0\0\1\0\0\0\xfd\xff\xff\xff", 12))}, {}}}};
    const FbxNode model{"Model",
                        {fbxLong(200), fbxString(std::string("Tri\0\1Model", 10)), fbxString("Mesh")},
                        {{"Version", {fbxInt(232)}, {}}}};
    return fbxFile({{"FBXHeaderExtension", {}, {{"FBXVersion", {fbxInt(7400)}, {}}}},
                    {"Objects", {}, {geometry, model}},
                    {"Connections",
                     {},
                     {{"C", {fbxString("OO"), fbxLong(100), fbxLong(200)}, {}},
                      {"C", {fbxString("OO"), fbxLong(200), fbxLong(0)}, {}}}}});
}

std::string rawDoubles(std::initializer_list<double> values)
{
    std::string bytes;
    for (const double value : values)
        put(bytes, value);
    return bytes;
}

// The bytes as a zlib stream of one stored (not compressed) block.
std::string zlibStored(const std::string& data)
{
    // Three fixed header bytes come first, then the block length and its ones' complement as
    // uint16, then the data and its checksum, most significant byte first. For 72 bytes of data
    // that is 3 + 2 + 2 + 72 + 4 = 83 bytes, the stored size the hostile FBX case expects.
    std::string bytes("\x78\x01\x01", 3);
    put(bytes, static_cast<std::uint16_t>(data.size()));
    put(bytes, static_cast<std::uint16_t>(~data.size()));
    bytes += data;
    // Adler-32: a starts at 1 and sums the bytes, b sums the running a, both modulo 65521; for 72
    // zero bytes a stays 1 and b ends at 72.
    std::uint32_t a = 1, b = 0;
    for (const char c : data) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((adler >> shift) & 0xff));
    return bytes;
}

// One node, mesh and accessor reading three VEC3 positions from a 36-byte buffer whose uri is the
// placeholder BUFFER; the well-formed case writes nine floats, exactly 36 bytes.
constexpr const char* GltfTriangle = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"byteLength":36,"uri":"BUFFER"}],"bufferViews":[{"buffer":0,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})";

std::string gltfNaming(const std::string& buffer)
{
    std::string text = GltfTriangle;
    // Replaces the first BUFFER with the file name; six is the placeholder's length.
    text.replace(text.find("BUFFER"), 6, buffer);
    return text;
}

constexpr std::uint64_t BeyondTheBound = Corvantis::Platform::FileLimits::Model + (44u << 20);

// A file of `size` bytes that starts with `start`, sparse: it takes no disk.
void writeSparse(const fs::path& file, const std::string& start, std::uint64_t size)
{
    // Writes the start, then resize_file extends the file with zeros up to size.
    TempDir::WriteFile(file, start);
    fs::resize_file(file, size);
}

// ------------------------------------------------------------ the cases

// A file that would make the model library take gigabytes, crash or wait for
// ever, and what the refusal says.
struct HostileCase : NamedCase {
    // Builds the hostile file in the given directory and returns the path to import.
    std::function<fs::path(const TempDir&)> make;
    // A substring the refusal's error text must contain.
    const char* said;
};

fs::path write(const TempDir& temp, const std::string& name, const std::string& bytes)
{
    // Returns the path so a case can write its file and hand it back in one expression.
    TempDir::WriteFile(temp / name, bytes);
    return temp / name;
}

// Messages cut short, such as 'ends after' or 'declares a list of', match whatever number follows.
const HostileCase HostileCases[] = {
    {{"TextPlyDeclaringABillionVertices"},
     [](const TempDir& t) { return write(t, "m.ply", plyHeader("ascii", "1000000000") + TriangleLines + "3 0 1 2\n"); },
     "it declares 1000000000 'vertex' elements but ends after 4"},
    {{"BinaryPlyDeclaringABillionVertices"},
     [](const TempDir& t) {
         return write(t, "m.ply", plyHeader("binary_little_endian", "1000000000") + binaryTriangle(3));
     },
     "it declares 1000000000 'vertex' elements but ends after"},
    {{"PlyAsLargeAsItsBillionVerticesSparse"},
     [](const TempDir& t) {
         // 12,000,000,100 bytes is a billion vertices at 12 bytes each plus 100, so the file holds
         // what it declares and only the size bound can refuse it.
         writeSparse(t / "m.ply", plyHeader("binary_little_endian", "1000000000"), 12'000'000'100ull);
         return t / "m.ply";
     },
     "more than the 256.0 MiB allowed"},
    {{"PlyCountBeyondThirtyTwoBits"},
     [](const TempDir& t) { return write(t, "m.ply", plyHeader("ascii", "4294967299") + TriangleLines + "3 0 1 2\n"); },
     "it declares more 'vertex' elements than the model library can count"},
    {{"TextPlyListOfAHundredMillionIndices"},
     [](const TempDir& t) {
         // The list type is uint so the length can be a hundred million, while the line holds only
         // three indices after it.
         return write(t, "m.ply", plyHeader("ascii", "3", "uint") + TriangleLines + "100000000 0 1 2\n");
     },
     "its 'face' element 0 declares a list of 100000000 values but holds 3"},
    {{"TextPlyListOfNegativeLength"},
     [](const TempDir& t) { return write(t, "m.ply", plyHeader("ascii", "3", "int") + TriangleLines + "-1 0 1 2\n"); },
     "its 'face' element 0 declares a list of"},
    {{"BinaryPlyListLongerThanTheFile"},
     [](const TempDir& t) {
         // 400,000,000 is a 4-byte list length, far more indices than the bytes that follow it.
         return write(t, "m.ply", plyHeader("binary_little_endian", "3", "uint") + binaryTriangle(400'000'000, 4));
     },
     "its 'face' element 0 declares a list of 400000000 values but holds 3"},
    {{"PlyFaceBeyondItsVertices"},
     [](const TempDir& t) { return write(t, "m.ply", plyHeader("ascii", "3") + TriangleLines + "3 0 1 99999999\n"); },
     "is out of range"},
    {{"OffDeclaringABillionVertices"},
     [](const TempDir& t) { return write(t, "m.off", "OFF\n1000000000 1 0\n0 0 0\n3 0 0 0\n"); },
     "it declares 1000000000 vertices and 1 faces"},
    {{"OffCountBeyondThirtyTwoBits"},
     [](const TempDir& t) { return write(t, "m.off", "# made by hand\nCOFF 3 99999999999 0\n0 0 0\n"); },
     "more vertices or faces than the model library can count"},
    {{"StlTriangleCountThatWrapsAroundTheFileSize"},
     [](const TempDir& t) { return write(t, "m.stl", binaryStl(2'147'483'649u)); },
     "it declares 2147483649 triangles, more than its 134 bytes can hold"},
    {{"FbxPackedArrayOfThreeHundredMillionDoubles"},
     [](const TempDir& t) {
         // Nine doubles' worth of zeros stored as an 83-byte zlib stream, marked encoding 1 and
         // declared as 300 million values.
         return write(t, "m.fbx", fbxTriangle(fbxArray('d', 300'000'000, 1, zlibStored(std::string(72, '\0')))));
     },
     "its 'Vertices' array declares 300000000 values, more than its 83 stored bytes can hold"},
    {{"FbxRawArrayLongerThanItsBytes"},
     [](const TempDir& t) {
         // Encoding 0 with three raw doubles, 24 bytes, against a declared length of 1000.
         return write(t, "m.fbx", fbxTriangle(fbxArray('d', 1000, 0, rawDoubles({0, 0, 0}))));
     },
     "its 'Vertices' array declares 1000 values, more than its 24 stored bytes can hold"},
    {{"ObjLargerThanTheBoundSparse"},
     [](const TempDir& t) {
         // Only the first line has content; the rest is zeros up to 44 MiB past the bound.
         writeSparse(t / "m.obj", "v 0 0 0\n", BeyondTheBound);
         return t / "m.obj";
     },
     "more than the 256.0 MiB allowed"},
    {{"ModelThatIsAFifo"},
     [](const TempDir& t) {
         // Opening a FIFO to read blocks until a writer opens it, and none ever does here, so the
         // refusal has to come from the file type.
         TempDir::MakeFifo(t / "m.obj");
         return t / "m.obj";
     },
     "not a regular file"},
    {{"GltfWhoseBufferIsAFifo"},
     [](const TempDir& t) {
         // The glTF itself is a regular file, but its buffer names a FIFO, so the check must cover
         // files the model refers to, and the message names that file.
         TempDir::MakeFifo(t / "fifo.bin");
         return write(t, "m.gltf", gltfNaming("fifo.bin"));
     },
     "fifo.bin: not a regular file"},
    {{"GltfWhoseBufferIsLargerThanTheBoundSparse"},
     [](const TempDir& t) {
         // With an empty start the buffer is all zeros, so only its size is at issue.
         writeSparse(t / "big.bin", "", BeyondTheBound);
         return write(t, "m.gltf", gltfNaming("big.bin"));
     },
     "big.bin: it is 300.0 MiB (314572800 bytes), more than the 256.0 MiB allowed"},
};

class HostileModel : public testing::TestWithParam<HostileCase> {};

// Every such file is refused with the reason, before the library allocates for
// what it declares, and at once (a FIFO is never waited on).
TEST_P(HostileModel, IsRefusedWithTheReason)
{
    // Each run gets a new temporary directory, so cases can reuse names such as m.ply.
    TempDir temp;
    const fs::path model = GetParam().make(temp);
    std::string error;
    // On refusal Import's result tests false and error holds the reason.
    EXPECT_FALSE(ModelImporter::Import(model, error));
    EXPECT_THAT(error, testing::HasSubstr(GetParam().said));
}

// Each instance is named by its case name, so names must use only the letters, digits and
// underscores gtest allows.
INSTANTIATE_TEST_SUITE_P(ModelImporter, HostileModel, testing::ValuesIn(HostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A well-formed file of each format the bounds look at, and the triangles it holds:
// none of them is refused.
struct WellFormedCase : NamedCase {
    std::function<fs::path(const TempDir&)> make;
    // Expected triangles; the test checks three indices for each.
    std::size_t triangles;
};

const WellFormedCase WellFormedCases[] = {
    {{"TextPly"},
     [](const TempDir& t) {
         // Four vertices, with a blank line among them, and two faces, a triangle and a quad; the
         // quad adds two triangles, three in all, nine indices.
         return write(t, "m.ply",
                      plyHeader("ascii", "4", "uchar", "2") + TriangleLines + "\n1 1 0\n3 0 1 2\n4 0 1 3 2\n");
     },
     3},
    {{"BinaryPlyWithCrLfHeader"},
     [](const TempDir& t) {
         std::string header = plyHeader("binary_big_endian", "3");
         // Inserting '\r' at a '\n' moves the '\n' one place on, so the search resumes two past
         // the insertion point to find the next one.
         for (std::size_t at = header.find('\n'); at != std::string::npos; at = header.find('\n', at + 2))
             header.insert(at, "\r");
         std::string body;
         for (const float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) {
             std::string bytes;
             put(bytes, value);
             // Each float's host-order bytes are appended reversed, which is big-endian on a
             // little-endian host, as the header declares.
             body.append(bytes.rbegin(), bytes.rend());
         }
         // A uchar list length of 3, then each index as three zero bytes and its low byte, a
         // big-endian int32.
         body.push_back(3);
         for (const char index : {0, 1, 2})
             body += std::string("\0\0\0", 3) + index;
         return write(t, "m.ply", header + body);
     },
     1},
    {{"Off"}, [](const TempDir& t) { return write(t, "m.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"); }, 1},
    {{"BinaryStl"}, [](const TempDir& t) { return write(t, "m.stl", binaryStl(1)); }, 1},
    {{"TextStl"},
     [](const TempDir& t) {
         return write(t, "m.stl",
                      "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                      "endfacet\nendsolid t\n");
     },
     1},
    {{"ObjWithItsMaterialLibrary"},
     [](const TempDir& t) {
         // The material library is written first, beside the model, so mtllib m.mtl finds it.
         write(t, "m.mtl", "newmtl grey\nKd 0.5 0.5 0.5\n");
         return write(t, "m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl grey\nf 1 2 3\n");
     },
     1},
    {{"GltfWithItsBufferFile"},
     [](const TempDir& t) {
         // 36 bytes, exactly the byteLength the glTF declares.
         write(t, "m.bin", floats({0, 0, 0, 1, 0, 0, 0, 1, 0}));
         return write(t, "m.gltf", gltfNaming("m.bin"));
     },
     1},
    {{"BinaryFbxWithPackedAndRawArrays"},
     [](const TempDir& t) {
         const std::string positions = rawDoubles({0, 0, 0, 1, 0, 0, 0, 1, 0});
         // Nine doubles, 72 bytes, go through zlibStored with a matching declared length of 9,
         // while fbxTriangle's PolygonVertexIndex stays raw, so the file holds both encodings.
         return write(t, "m.fbx", fbxTriangle(fbxArray('d', 9, 1, zlibStored(positions))));
     },
     1},
};

class WellFormedModel : public testing::TestWithParam<WellFormedCase> {};

TEST_P(WellFormedModel, Imports)
{
    TempDir temp;
    const fs::path model = GetParam().make(temp);
    std::string error;
    const auto geometry = ModelImporter::Import(model, error);
    ASSERT_TRUE(geometry) << error;
    // Three indices per triangle, so a quad left unsplit would fail the TextPly case.
    EXPECT_EQ(geometry->indices.size(), GetParam().triangles * 3);
}

INSTANTIATE_TEST_SUITE_P(ModelImporter, WellFormedModel, testing::ValuesIn(WellFormedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A file the model names that is no regular file is not waited on; the model
// imports without it, and the log says which file was left out and why.
TEST(ModelImporter, AMaterialLibraryThatIsAFifoIsLeftOutWithAWarning)
{
    TempDir temp;
    LogCapture log;
    // Unlike the glTF buffer FIFO, which refuses the whole model, a FIFO material library must
    // only be left out.
    TempDir::MakeFifo(temp / "fifo.mtl");
    TempDir::WriteFile(temp / "m.obj", "mtllib fifo.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    std::string error;
    const auto geometry = ModelImporter::Import(temp / "m.obj", error);
    ASSERT_TRUE(geometry) << error;
    EXPECT_EQ(geometry->indices.size(), 3u);
    // The warning must name the FIFO and come at Warning level in the captured log.
    EXPECT_TRUE(log.Contains("fifo.mtl: not a regular file", LogCapture::Warning));
}

// A cancelled import stops at the library's first read and says so.
TEST(ModelImporter, ACancelledImportEndsAsCancelled)
{
    TempDir temp;
    TempDir::WriteFile(temp / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The flag is passed by pointer; set to true before the import starts, it ends the import at
    // the first read.
    const std::atomic<bool> cancelled{true};
    std::string error;
    EXPECT_FALSE(ModelImporter::Import(temp / "m.obj", error, &cancelled));
    EXPECT_EQ(error, "the import was cancelled");
    const std::atomic<bool> going{false};
    // The same file imports with a false flag, so the refusal above came from the flag alone;
    // error is reused from the failed call.
    EXPECT_TRUE(ModelImporter::Import(temp / "m.obj", error, &going)) << error;
}
