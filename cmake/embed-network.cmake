# Writes the network file NETWORK as a C++ array (kEmbeddedNetwork) into OUTPUT, so the program
# carries its network with no file beside it. Run at build time: cmake -DNETWORK=... -DOUTPUT=... -P
file(SIZE "${NETWORK}" size)
file(READ "${NETWORK}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 32 bytes keep the file readable to tools that read lines.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${NETWORK} at build time; do not edit.\n"
     "#include <cstddef>\n"
     "namespace quorvane::strong::nnue {\n"
     "extern const unsigned char kEmbeddedNetwork[];\n"
     "extern const size_t kEmbeddedNetworkSize;\n"
     "alignas(64) const unsigned char kEmbeddedNetwork[] = {\n${bytes}\n};\n"
     "const size_t kEmbeddedNetworkSize = ${size};\n"
     "}  // namespace quorvane::strong::nnue\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
