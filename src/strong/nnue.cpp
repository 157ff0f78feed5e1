/*
 * Turns a network and a position into a score, by keeping one row of unit sums for each viewer and
 * weighing the clipped sums at the end. The row loops exist twice, portable and AVX2, and a macro
 * stamps Refresh, Update and Output out of one body for both; the public functions choose a copy
 * at run time by UseV3. LastPosition compares piece sets with those of its previous call and then
 * updates or refreshes its accumulator. Parse admits a network only after bounding its sums, and
 * the row arithmetic relies on that bound. EvalChoice picks the network in use, from the embedded
 * bytes or from a file read by Load.
 */
#include "strong/nnue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "board/codepath.h"

#if QUORVANE_HAS_V3_PATH
#include <immintrin.h>
#endif

namespace quorvane::strong::nnue {

// The bytes of the network file built into the program (generated from the repository's file).
extern const unsigned char kEmbeddedNetwork[];
extern const size_t kEmbeddedNetworkSize;

namespace {

// ---- the portable code ---------------------------------------------------------------------

QUORVANE_FORCE_INLINE void AddRow(int16_t* acc, const int16_t* row) {
  // The sum is formed in int and cut back to 16 bits, so it wraps instead of saturating. Update
  // adds before it subtracts, and a passing excess over int16 therefore cancels out once the
  // removed rows are taken off.
  for (int i = 0; i < kHidden; ++i) acc[i] = static_cast<int16_t>(acc[i] + row[i]);
}
QUORVANE_FORCE_INLINE void SubRow(int16_t* acc, const int16_t* row) {
  for (int i = 0; i < kHidden; ++i) acc[i] = static_cast<int16_t>(acc[i] - row[i]);
}

// The clamp comes before the product, so a unit below 0 adds nothing and one above kQA counts as
// kQA: with a weight of 10, a unit of 300 gives 2550 and one of -5 gives 0. The int32 sum relies
// on Parse having bounded the output weights.
QUORVANE_FORCE_INLINE int32_t HalfSum(const int16_t* acc, const int16_t* w) {
  int32_t sum = 0;
  for (int i = 0; i < kHidden; ++i) {
    const int32_t x = std::clamp<int32_t>(acc[i], 0, kQA);
    sum += x * w[i];
  }
  return sum;
}

// ---- the x86-64-v3 code --------------------------------------------------------------------

#if QUORVANE_HAS_V3_PATH
QUORVANE_V3_INLINE void AddRowV3(int16_t* acc, const int16_t* row) {
  // Sixteen int16 lanes a step cover kHidden = 256 in 16 steps with no remainder loop, so kHidden
  // must stay a multiple of 16. The add must be the wrapping one, not the saturating one, to match
  // AddRow bit for bit.
  for (int i = 0; i < kHidden; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i), _mm256_add_epi16(a, r));
  }
}
QUORVANE_V3_INLINE void SubRowV3(int16_t* acc, const int16_t* row) {
  for (int i = 0; i < kHidden; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i), _mm256_sub_epi16(a, r));
  }
}
QUORVANE_V3_INLINE int32_t HalfSumV3(const int16_t* acc, const int16_t* w) {
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(kQA);
  __m256i sum = _mm256_setzero_si256();
  for (int i = 0; i < kHidden; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
    // Signed max and min do the clamp to 0..kQA. It also keeps the next step in range: madd adds
    // two neighbouring products into one int32 lane, at most 2 * 255 * 32768 in size, which fits.
    a = _mm256_min_epi16(_mm256_max_epi16(a, zero), top);
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(a, b));
  }
  // Folds eight int32 lanes into one: upper half onto lower, then 0x4E swaps the 64-bit halves,
  // then 0xB1 swaps neighbouring lanes. Integer addition gives the same total in whatever order,
  // so this equals HalfSum's result.
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}
#endif

// ---- both copies, from the same source -------------------------------------------------------

// The bodies of Refresh, Update and Output over the row operations ADD, SUB and HALF, written
// once for both copies (a v3 copy must call its vector helpers from a function of its own target).
#define QUORVANE_NNUE_BODIES(ATTR, SUFFIX, ADD, SUB, HALF)                                       \
  ATTR void Refresh##SUFFIX(const Network& net, const StrongPosition& p, Accumulator& acc) {     \
    for (int viewer = 0; viewer < 2; ++viewer) {                                                 \
      std::copy(net.b1.begin(), net.b1.end(), acc.v[viewer].begin());                            \
    }                                                                                            \
    for (int color = 0; color < 2; ++color) {                                                    \
      for (int piece = PiecePawn; piece <= PieceKing; ++piece) {                                 \
        for (uint64_t b = p.kinds[piece] & p.occupied[color]; b != 0; b &= b - 1) {              \
          const PieceSquare ps{static_cast<uint8_t>(piece), static_cast<uint8_t>(color),         \
                               static_cast<uint8_t>(__builtin_ctzll(b))};                        \
          for (int viewer = 0; viewer < 2; ++viewer) {                                           \
            ADD(acc.v[viewer].data(), net.w1[FeatureIndex(viewer, ps)].data());                  \
          }                                                                                      \
        }                                                                                        \
      }                                                                                          \
    }                                                                                            \
  }                                                                                              \
  ATTR void Update##SUFFIX(const Network& net, const Accumulator& from, Accumulator& to,         \
                           const PieceSquare* added, int addedCount, const PieceSquare* removed, \
                           int removedCount) {                                                   \
    if (&from != &to) to = from;                                                                 \
    for (int viewer = 0; viewer < 2; ++viewer) {                                                 \
      int16_t* acc = to.v[viewer].data();                                                        \
      for (int i = 0; i < addedCount; ++i) {                                                     \
        ADD(acc, net.w1[FeatureIndex(viewer, added[i])].data());                                 \
      }                                                                                          \
      for (int i = 0; i < removedCount; ++i) {                                                   \
        SUB(acc, net.w1[FeatureIndex(viewer, removed[i])].data());                               \
      }                                                                                          \
    }                                                                                            \
  }                                                                                              \
  ATTR int Output##SUFFIX(const Network& net, const Accumulator& acc, int16_t side) {            \
    const int64_t sum = static_cast<int64_t>(HALF(acc.v[side].data(), net.w2[0].data())) +       \
                        HALF(acc.v[side ^ 1].data(), net.w2[1].data()) + net.b2;                 \
    return static_cast<int>(sum * kScale / (kQA * kQB));                                         \
  }

// In these bodies Refresh starts both halves from the biases and adds one row per piece and
// viewer. Output forms its sum in int64 because multiplying by kScale can pass int32; the division
// truncates toward zero. A sum of 65280 gives 65280 * 400 / 261120 = 100.
QUORVANE_NNUE_BODIES(QUORVANE_NOINLINE, Base, AddRow, SubRow, HalfSum)
#if QUORVANE_HAS_V3_PATH
QUORVANE_NNUE_BODIES(QUORVANE_V3_COPY, V3, AddRowV3, SubRowV3, HalfSumV3)
#endif
#undef QUORVANE_NNUE_BODIES

// ---- files ---------------------------------------------------------------------------------

uint32_t ReadU32(const uint8_t* p) {
  // Assembled byte by byte, so the result depends neither on the host's byte order nor on the
  // alignment of p: 00 03 00 00 reads as 768. Widening to uint32_t first keeps the shift by 24 out
  // of a signed int's sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int16_t ReadI16(const uint8_t* p) {
  // The step through uint16_t lets the top bit become the sign: bytes FF FF make 65535, then -1.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

uint32_t Fnv1a(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  // The byte is mixed in before the multiplication, which is what makes this the 1a variant. The
  // product wraps modulo 2^32 by unsigned arithmetic.
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

}  // namespace

void Refresh(const Network& net, const StrongPosition& p, Accumulator& acc) {
#if QUORVANE_HAS_V3_PATH
  if (UseV3()) return RefreshV3(net, p, acc);
#endif
  RefreshBase(net, p, acc);
}

// A move is described by what it changes: a capture adds the mover's new square and removes its
// old one and the victim, a promotion removes a pawn and adds the new piece. The from accumulator
// must have been built with the same net, since its rows are assumed to be in the sums.
void Update(const Network& net, const Accumulator& from, Accumulator& to, const PieceSquare* added,
            int addedCount, const PieceSquare* removed, int removedCount) {
#if QUORVANE_HAS_V3_PATH
  if (UseV3()) return UpdateV3(net, from, to, added, addedCount, removed, removedCount);
#endif
  UpdateBase(net, from, to, added, addedCount, removed, removedCount);
}

int Output(const Network& net, const Accumulator& acc, int16_t side) {
#if QUORVANE_HAS_V3_PATH
  if (UseV3()) return OutputV3(net, acc, side);
#endif
  return OutputBase(net, acc, side);
}

int EvaluateFresh(const Network& net, const StrongPosition& p, int16_t side) {
  // Left uninitialised on purpose of speed or not, it is fully written by Refresh, which copies
  // the biases over both halves before adding.
  Accumulator acc;
  Refresh(net, p, acc);
  return Output(net, acc, side);
}

int LastPosition::Evaluate(const Network& net, const StrongPosition& p, int16_t side) {
  // Past this many changed piece-squares a refresh (about 32 pieces) costs less.
  constexpr int kMostChanges = 24;
  std::array<uint64_t, 12> now;
  for (int color = 0; color < 2; ++color) {
    for (int piece = PiecePawn; piece <= PieceKing; ++piece) {
      // Twelve sets, white's six kinds first. Kind 2 of colour 1 goes to 1 * 6 + 2 - 1 = 7, and
      // the loop below decodes it back as 7 % 6 + 1 = 2 and 7 / 6 = 1.
      now[color * 6 + piece - 1] = p.kinds[piece] & p.occupied[color];
    }
  }
  PieceSquare added[kMostChanges], removed[kMostChanges];
  int addedCount = 0, removedCount = 0;
  // The network is recognised by its address. net_ starts null, so the first call refreshes and
  // acc_ is never read before it has been filled.
  bool refresh = net_ != &net;
  for (int k = 0; k < 12 && !refresh; ++k) {
    if (now[k] == sets_[k]) continue;
    const uint8_t piece = static_cast<uint8_t>(k % 6 + 1), color = static_cast<uint8_t>(k / 6);
    // Squares held now but not before; the loop further down takes the reverse. A moved piece
    // therefore shows up once in each list, and b &= b - 1 drops the lowest square each round.
    for (uint64_t b = now[k] & ~sets_[k]; b != 0 && !refresh; b &= b - 1) {
      // The count is tested before the write, so a full array ends the comparison with a refresh
      // instead of being overrun.
      if (addedCount == kMostChanges)
        refresh = true;
      else
        added[addedCount++] = {piece, color, static_cast<uint8_t>(__builtin_ctzll(b))};
    }
    for (uint64_t b = sets_[k] & ~now[k]; b != 0 && !refresh; b &= b - 1) {
      if (removedCount == kMostChanges)
        refresh = true;
      else
        removed[removedCount++] = {piece, color, static_cast<uint8_t>(__builtin_ctzll(b))};
    }
  }
  // Each list may be within its limit while the two together are not: 13 added and 12 removed make
  // 25 and refresh. With no change at all neither branch runs and the accumulator is used as it
  // stands, even if side differs.
  if (refresh || addedCount + removedCount > kMostChanges) {
    Refresh(net, p, acc_);
    net_ = &net;
  } else if (addedCount + removedCount > 0) {
    Update(net, acc_, acc_, added, addedCount, removed, removedCount);
  }
  // Stored on every path, so that sets_ keeps describing exactly the pieces summed in acc_; the
  // next call's differences depend on it.
  sets_ = now;
  return Output(net, acc_, side);
}

bool Parse(const uint8_t* data, size_t size, Network* out, std::string* fault) {
  // The length test comes first, so that the magic and the header fields read next lie inside the
  // data.
  if (size < kHeaderBytes || std::memcmp(data, "QVNN", 4) != 0) {
    *fault = "not a network file (no QVNN header)";
    return false;
  }
  const uint32_t version = ReadU32(data + 4), inputs = ReadU32(data + 8),
                 hidden = ReadU32(data + 12), scale = ReadU32(data + 16), qa = ReadU32(data + 20),
                 qb = ReadU32(data + 24), payload = ReadU32(data + 28), hash = ReadU32(data + 32);
  if ((version != kVersion && version != kVersionOnHandMade) || inputs != kInputs ||
      hidden != kHidden || scale != kScale || qa != kQA || qb != kQB) {
    *fault = "a network of another shape (version " + std::to_string(version) + ", " +
             std::to_string(inputs) + " inputs, " + std::to_string(hidden) + " hidden units); " +
             "this program reads versions 1 and 2, " + std::to_string(kInputs) + " inputs, " +
             std::to_string(kHidden) + " hidden units";
    return false;
  }
  // The exact size is settled before the hash and the weights are read: those loops take
  // kPayloadBytes from p without further checks, the last four being b2.
  if (payload != kPayloadBytes || size != kFileBytes) {
    *fault = "a network file of " + std::to_string(size) + " bytes; its shape needs " +
             std::to_string(kFileBytes);
    return false;
  }
  const uint8_t* p = data + kHeaderBytes;
  if (Fnv1a(p, kPayloadBytes) != hash) {
    *fault = "the network file is damaged (its check sum does not match)";
    return false;
  }
  // Filled on the heap, as a network takes nearly 400 KB, and apart from *out, which is assigned
  // only after the last check has passed.
  auto net = std::make_unique<Network>();
  for (int f = 0; f < kInputs; ++f) {
    for (int i = 0; i < kHidden; ++i, p += 2) net->w1[f][i] = ReadI16(p);
  }
  for (int i = 0; i < kHidden; ++i, p += 2) net->b1[i] = ReadI16(p);
  for (int h = 0; h < 2; ++h) {
    for (int i = 0; i < kHidden; ++i, p += 2) net->w2[h][i] = ReadI16(p);
  }
  net->b2 = static_cast<int32_t>(ReadU32(p));
  net->onHandMade = version == kVersionOnHandMade;
  // No unit's sum may leave int16 with 32 pieces on the board, nor the output's leave int32.
  for (int i = 0; i < kHidden; ++i) {
    int largest = 0;
    for (int f = 0; f < kInputs; ++f) largest = std::max(largest, std::abs(int{net->w1[f][i]}));
    // A piece feeds one input per viewer, so 32 times the unit's largest weight bounds what the
    // pieces can add. With a bias of 1000, a largest weight of 992 gives 32744 and passes; 993
    // gives 32776 and is refused.
    if (std::abs(int{net->b1[i]}) + 32 * largest > 32767) {
      *fault = "the network's weights could overflow its accumulator";
      return false;
    }
  }
  // Adds up the worst case with each unit at kQA and all signs alike, which bounds the partial
  // sums too. It needs int64: 512 weights of size 32768 would reach 4278190080.
  int64_t reach = std::abs(int64_t{net->b2});
  for (int h = 0; h < 2; ++h) {
    for (int i = 0; i < kHidden; ++i) reach += int64_t{kQA} * std::abs(int{net->w2[h][i]});
  }
  if (reach > INT32_MAX / 2) {
    *fault = "the network's output weights could overflow its sum";
    return false;
  }
  *out = *net;
  return true;
}

std::unique_ptr<Network> Load(const std::string& path, std::string* fault) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *fault = "cannot open " + path;
    return nullptr;
  }
  // Read at most one byte past a network's size: a larger file is refused without reading it.
  std::vector<uint8_t> bytes(kFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer makes the read fail at its end, so the count and not the
  // stream's state tells what arrived. Parse then judges a short file.
  const size_t got = static_cast<size_t>(in.gcount());
  if (got > kFileBytes) {
    *fault = path + ": larger than a network file (" + std::to_string(kFileBytes) + " bytes)";
    return nullptr;
  }
  auto net = std::make_unique<Network>();
  std::string why;
  if (!Parse(bytes.data(), got, net.get(), &why)) {
    *fault = path + ": " + why;
    return nullptr;
  }
  return net;
}

const Network& Embedded() {
  // A local static is initialised once, even if several threads arrive together, and later calls
  // share the result. A failed Parse leaves it null, which the test below turns into an abort.
  static const std::unique_ptr<Network> net = [] {
    auto n = std::make_unique<Network>();
    std::string fault;
    if (!Parse(kEmbeddedNetwork, kEmbeddedNetworkSize, n.get(), &fault)) n.reset();
    return n;
  }();
  if (!net) {
    // The build checks the file it embeds; a program without a readable one is broken.
    std::fprintf(stderr, "the built-in network is damaged\n");
    std::abort();
  }
  return *net;
}

EvalChoice::EvalChoice() : active_(&Embedded()) {}

bool EvalChoice::Set(const std::string& value, std::string* fault) {
  if (value == kHandMade) {
    active_ = nullptr;
  } else if (value == kBuiltIn) {
    active_ = &Embedded();
  } else {
    // Loaded into a local first: on failure the return leaves active_, loaded_ and name_ as they
    // were. Choosing one of the two fixed names does not free a file's network; loaded_ holds it
    // until another file replaces it.
    std::unique_ptr<Network> net = Load(value, fault);
    if (!net) return false;
    active_ = net.get();
    // The old file's network goes only now that no search can reach it (none runs meanwhile).
    loaded_ = std::move(net);
  }
  name_ = value;
  return true;
}

}  // namespace quorvane::strong::nnue
