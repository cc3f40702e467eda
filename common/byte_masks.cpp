// byte_masks.cpp - the four paths of the byte classes. SSE2 and AVX2 compare 16
// or 32 bytes at a time and gather each comparison's top bits with movemask;
// AVX-512BW compares 64 into a mask register. The AVX2 and AVX-512 functions
// carry their own target attributes, so the rest of the program stays on the
// baseline and runs on any x86-64 processor.
#include "byte_masks.h"

#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

static void newlines_portable(const char *bytes, size_t groups, uint64_t *masks) {
  for (size_t g = 0; g < groups; g++) {
    const unsigned char *group = (const unsigned char *)bytes + 64 * g;
    uint64_t mask = 0;
    for (int i = 0; i < 64; i++)
      mask |= (uint64_t)(group[i] == '\n') << i;
    masks[g] = mask;
  }
}

static void classify_portable(const char *bytes, size_t groups, byte_masks *masks) {
  for (size_t g = 0; g < groups; g++) {
    const unsigned char *group = (const unsigned char *)bytes + 64 * g;
    byte_masks m = {};
    for (int i = 0; i < 64; i++) {
      uint64_t bit = (uint64_t)1 << i;
      if (group[i] == ' ' || (group[i] >= '\t' && group[i] <= '\r'))
        m.space |= bit;
      switch (group[i]) {
      case '\n':
        m.newline |= bit;
        break;
      case ' ':
      case '\t':
        m.blank |= bit;
        break;
      case '.':
        m.point |= bit;
        break;
      case '+':
      case '-':
        m.sign |= bit;
        break;
      case 'e':
      case 'E':
        m.exponent |= bit;
        break;
      case ':':
        m.colon |= bit;
        break;
      case '\0':
        m.nul |= bit;
        break;
      default:
        if (group[i] >= '0' && group[i] <= '9')
          m.digit |= bit;
      }
    }
    masks[g] = m;
  }
}

// The classes of number_class of one group, bit i for byte i.
struct number_window {
  uint64_t newline;
  uint64_t space;
  uint64_t digit;
  uint64_t point;
  uint64_t sign;
  uint64_t exponent;
};

// Stores the classes of number_class of group g in the rows of masks.
static inline void store_numbers(uint64_t *masks, size_t stride, size_t g, const number_window &m) {
  masks[number_newline * stride + g] = m.newline;
  masks[number_space * stride + g] = m.space;
  masks[number_digit * stride + g] = m.digit;
  masks[number_point * stride + g] = m.point;
  masks[number_sign * stride + g] = m.sign;
  masks[number_exponent * stride + g] = m.exponent;
}

// Copies the classes of number_class into the full classes *m.
static inline void put_numbers(byte_masks *m, const number_window &n) {
  m->newline = n.newline;
  m->space = n.space;
  m->digit = n.digit;
  m->point = n.point;
  m->sign = n.sign;
  m->exponent = n.exponent;
}

static void classify_numbers_portable(const char *bytes, size_t groups, uint64_t *masks,
                                      size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    byte_masks m;
    classify_portable(bytes + 64 * g, 1, &m);
    store_numbers(masks, stride, g, {m.newline, m.space, m.digit, m.point, m.sign, m.exponent});
  }
}

// Stores the classes of classify_values of group g in the rows of masks.
static inline void store_values(uint64_t *masks, size_t stride, size_t g, uint64_t nonzero,
                                uint64_t minus) {
  masks[number_nonzero * stride + g] = nonzero;
  masks[number_minus * stride + g] = minus;
}

static void classify_values_portable(const char *bytes, size_t groups, uint64_t *masks,
                                     size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    const unsigned char *group = (const unsigned char *)bytes + 64 * g;
    uint64_t nonzero = 0, minus = 0;
    for (int i = 0; i < 64; i++) {
      nonzero |= (uint64_t)(group[i] >= '1' && group[i] <= '9') << i;
      minus |= (uint64_t)(group[i] == '-') << i;
    }
    store_values(masks, stride, g, nonzero, minus);
  }
}

// The bytes of x that are 0, as 0xFF bytes, the others 0.
static inline uint64_t zero_bytes(uint64_t x) { return (byte_mask_zero_bytes(x) >> 7) * 0xff; }

// Eight bytes at a time in a word, without branches.
static void copy_blanks_made_portable(char *copy, const char *source, size_t length,
                                      char separator) {
  const uint64_t every = 0x0101010101010101;
  const uint64_t blank = every * ' ', tab = every * '\t', by = every * (unsigned char)separator;
  for (size_t at = 0; at < length; at += 8) {
    uint64_t v;
    memcpy(&v, source + at, 8);
    uint64_t delimiter = zero_bytes(v ^ blank) | zero_bytes(v ^ tab);
    v = (v & ~delimiter) | (by & delimiter);
    memcpy(copy + at, &v, 8);
  }
}

static constexpr byte_mask_ops portable_ops = {"portable",
                                               false,
                                               false,
                                               newlines_portable,
                                               classify_portable,
                                               classify_numbers_portable,
                                               classify_values_portable,
                                               copy_blanks_made_portable};

#if defined(__x86_64__)

// The top bits of the bytes of a comparison, 16 to a chunk.
static inline uint64_t sse2_bits(__m128i compared, int chunk) {
  return (uint64_t)(uint32_t)_mm_movemask_epi8(compared) << (16 * chunk);
}

static void newlines_sse2(const char *bytes, size_t groups, uint64_t *masks) {
  const __m128i newline = _mm_set1_epi8('\n');
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    uint64_t mask = 0;
    // Unrolled, so that the shifts are constants.
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      __m128i v = _mm_loadu_si128((const __m128i *)(group + 16 * c));
      mask |= sse2_bits(_mm_cmpeq_epi8(v, newline), c);
    }
    masks[g] = mask;
  }
}

// Adds the classes of number_class of the 16 bytes v, chunk chunk of a group,
// to *m.
static inline void add_numbers_sse2(__m128i v, int chunk, number_window *m) {
  m->newline |= sse2_bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), chunk);
  // A digit is a byte whose distance above '0' is at most 9, unsigned.
  __m128i above = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  m->digit |= sse2_bits(_mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(9)), above), chunk);
  m->point |= sse2_bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), chunk);
  m->sign |= sse2_bits(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))),
      chunk);
  // Only E and e become e when bit 5 is set.
  m->exponent |=
      sse2_bits(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('e')), chunk);
  // Tab to carriage return: at most 4 above tab, unsigned.
  __m128i above_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
  m->space |=
      sse2_bits(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(above_tab, _mm_set1_epi8(4)), above_tab),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8(' '))),
                chunk);
}

static void classify_sse2(const char *bytes, size_t groups, byte_masks *masks) {
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    byte_masks m = {};
    number_window numbers = {};
    // Unrolled, so that the shifts are constants.
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      __m128i v = _mm_loadu_si128((const __m128i *)(group + 16 * c));
      add_numbers_sse2(v, c, &numbers);
      m.blank |= sse2_bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                           c);
      m.colon |= sse2_bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')), c);
      m.nul |= sse2_bits(_mm_cmpeq_epi8(v, _mm_setzero_si128()), c);
    }
    put_numbers(&m, numbers);
    masks[g] = m;
  }
}

static void classify_numbers_sse2(const char *bytes, size_t groups, uint64_t *masks,
                                  size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    number_window numbers = {};
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++)
      add_numbers_sse2(_mm_loadu_si128((const __m128i *)(group + 16 * c)), c, &numbers);
    store_numbers(masks, stride, g, numbers);
  }
}

static void classify_values_sse2(const char *bytes, size_t groups, uint64_t *masks, size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    uint64_t nonzero = 0, minus = 0;
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      __m128i v = _mm_loadu_si128((const __m128i *)(bytes + 64 * g + 16 * c));
      __m128i above_one = _mm_sub_epi8(v, _mm_set1_epi8('1'));
      nonzero |= sse2_bits(_mm_cmpeq_epi8(_mm_min_epu8(above_one, _mm_set1_epi8(8)), above_one), c);
      minus |= sse2_bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), c);
    }
    store_values(masks, stride, g, nonzero, minus);
  }
}

static void copy_blanks_made_sse2(char *copy, const char *source, size_t length, char separator) {
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'),
                by = _mm_set1_epi8(separator);
  for (size_t at = 0; at < length; at += 64) {
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      __m128i v = _mm_loadu_si128((const __m128i *)(source + at + 16 * c));
      __m128i delimiter = _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab));
      v = _mm_or_si128(_mm_andnot_si128(delimiter, v), _mm_and_si128(delimiter, by));
      _mm_storeu_si128((__m128i *)(copy + at + 16 * c), v);
    }
  }
}

static constexpr byte_mask_ops sse2_ops = {"sse2",
                                           true,
                                           false,
                                           newlines_sse2,
                                           classify_sse2,
                                           classify_numbers_sse2,
                                           classify_values_sse2,
                                           copy_blanks_made_sse2};

#define AVX2_FUNCTION __attribute__((target("avx2")))
#define AVX512_FUNCTION __attribute__((target("avx512f,avx512bw")))

// The top bits of the bytes of a comparison, 32 to a half.
AVX2_FUNCTION static inline uint64_t avx2_bits(__m256i compared, int half) {
  return (uint64_t)(uint32_t)_mm256_movemask_epi8(compared) << (32 * half);
}

AVX2_FUNCTION static void newlines_avx2(const char *bytes, size_t groups, uint64_t *masks) {
  const __m256i newline = _mm256_set1_epi8('\n');
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    __m256i low = _mm256_loadu_si256((const __m256i *)group);
    __m256i high = _mm256_loadu_si256((const __m256i *)(group + 32));
    masks[g] = avx2_bits(_mm256_cmpeq_epi8(low, newline), 0) |
               avx2_bits(_mm256_cmpeq_epi8(high, newline), 1);
  }
}

// Adds the classes of number_class of the 32 bytes v, half half of a group,
// to *m (the comparisons of add_numbers_sse2()).
AVX2_FUNCTION static inline void add_numbers_avx2(__m256i v, int half, number_window *m) {
  m->newline |= avx2_bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), half);
  __m256i above = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
  m->digit |=
      avx2_bits(_mm256_cmpeq_epi8(_mm256_min_epu8(above, _mm256_set1_epi8(9)), above), half);
  m->point |= avx2_bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')), half);
  m->sign |= avx2_bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('+')),
                                       _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'))),
                       half);
  m->exponent |= avx2_bits(
      _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('e')), half);
  __m256i above_tab = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
  m->space |= avx2_bits(
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(above_tab, _mm256_set1_epi8(4)), above_tab),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '))),
      half);
}

AVX2_FUNCTION static void classify_avx2(const char *bytes, size_t groups, byte_masks *masks) {
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    byte_masks m = {};
    number_window numbers = {};
    // Unrolled, so that the shifts are constants.
#pragma GCC unroll 2
    for (int h = 0; h < 2; h++) {
      __m256i v = _mm256_loadu_si256((const __m256i *)(group + 32 * h));
      add_numbers_avx2(v, h, &numbers);
      m.blank |= avx2_bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'))),
                           h);
      m.colon |= avx2_bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(':')), h);
      m.nul |= avx2_bits(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), h);
    }
    put_numbers(&m, numbers);
    masks[g] = m;
  }
}

AVX2_FUNCTION static void classify_numbers_avx2(const char *bytes, size_t groups, uint64_t *masks,
                                                size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    const char *group = bytes + 64 * g;
    number_window numbers = {};
#pragma GCC unroll 2
    for (int h = 0; h < 2; h++)
      add_numbers_avx2(_mm256_loadu_si256((const __m256i *)(group + 32 * h)), h, &numbers);
    store_numbers(masks, stride, g, numbers);
  }
}

AVX2_FUNCTION static void classify_values_avx2(const char *bytes, size_t groups, uint64_t *masks,
                                               size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    uint64_t nonzero = 0, minus = 0;
#pragma GCC unroll 2
    for (int h = 0; h < 2; h++) {
      __m256i v = _mm256_loadu_si256((const __m256i *)(bytes + 64 * g + 32 * h));
      __m256i above_one = _mm256_sub_epi8(v, _mm256_set1_epi8('1'));
      nonzero |= avx2_bits(
          _mm256_cmpeq_epi8(_mm256_min_epu8(above_one, _mm256_set1_epi8(8)), above_one), h);
      minus |= avx2_bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')), h);
    }
    store_values(masks, stride, g, nonzero, minus);
  }
}

AVX2_FUNCTION static void copy_blanks_made_avx2(char *copy, const char *source, size_t length,
                                                char separator) {
  const __m256i blank = _mm256_set1_epi8(' '), tab = _mm256_set1_epi8('\t'),
                by = _mm256_set1_epi8(separator);
  for (size_t at = 0; at < length; at += 64) {
#pragma GCC unroll 2
    for (int h = 0; h < 2; h++) {
      __m256i v = _mm256_loadu_si256((const __m256i *)(source + at + 32 * h));
      __m256i delimiter = _mm256_or_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v, tab));
      _mm256_storeu_si256((__m256i *)(copy + at + 32 * h), _mm256_blendv_epi8(v, by, delimiter));
    }
  }
}

static constexpr byte_mask_ops avx2_ops = {"avx2",
                                           true,
                                           false,
                                           newlines_avx2,
                                           classify_avx2,
                                           classify_numbers_avx2,
                                           classify_values_avx2,
                                           copy_blanks_made_avx2};

// Whether the processor has AVX-512BW, and the system keeps its registers.
static bool has_avx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

// The classes of number_class of the 64 bytes v (the comparisons of
// add_numbers_sse2(), each into a mask register at once).
AVX512_FUNCTION static inline number_window numbers_avx512(__m512i v) {
  number_window m;
  m.newline = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
  m.digit = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
  m.point = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('.'));
  m.sign = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('+')) |
           _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
  m.exponent =
      _mm512_cmpeq_epi8_mask(_mm512_or_si512(v, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('e'));
  m.space =
      _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('\t')), _mm512_set1_epi8(4)) |
      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
  return m;
}

AVX512_FUNCTION static void newlines_avx512(const char *bytes, size_t groups, uint64_t *masks) {
  const __m512i newline = _mm512_set1_epi8('\n');
  for (size_t g = 0; g < groups; g++)
    masks[g] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(bytes + 64 * g), newline);
}

AVX512_FUNCTION static void classify_avx512(const char *bytes, size_t groups, byte_masks *masks) {
  for (size_t g = 0; g < groups; g++) {
    const __m512i v = _mm512_loadu_si512(bytes + 64 * g);
    byte_masks m;
    put_numbers(&m, numbers_avx512(v));
    m.blank = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) |
              _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\t'));
    m.colon = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(':'));
    m.nul = _mm512_testn_epi8_mask(v, v);
    masks[g] = m;
  }
}

AVX512_FUNCTION static void classify_numbers_avx512(const char *bytes, size_t groups,
                                                    uint64_t *masks, size_t stride) {
  for (size_t g = 0; g < groups; g++)
    store_numbers(masks, stride, g, numbers_avx512(_mm512_loadu_si512(bytes + 64 * g)));
}

AVX512_FUNCTION static void classify_values_avx512(const char *bytes, size_t groups,
                                                   uint64_t *masks, size_t stride) {
  for (size_t g = 0; g < groups; g++) {
    const __m512i v = _mm512_loadu_si512(bytes + 64 * g);
    store_values(
        masks, stride, g,
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('1')), _mm512_set1_epi8(8)),
        _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-')));
  }
}

AVX512_FUNCTION static void copy_blanks_made_avx512(char *copy, const char *source, size_t length,
                                                    char separator) {
  const __m512i blank = _mm512_set1_epi8(' '), tab = _mm512_set1_epi8('\t'),
                by = _mm512_set1_epi8(separator);
  for (size_t at = 0; at < length; at += 64) {
    __m512i v = _mm512_loadu_si512(source + at);
    __mmask64 delimiter = _mm512_cmpeq_epi8_mask(v, blank) | _mm512_cmpeq_epi8_mask(v, tab);
    _mm512_storeu_si512(copy + at, _mm512_mask_mov_epi8(v, delimiter, by));
  }
}

static constexpr byte_mask_ops avx512_ops = {"avx512",
                                             true,
                                             false,
                                             newlines_avx512,
                                             classify_avx512,
                                             classify_numbers_avx512,
                                             classify_values_avx512,
                                             copy_blanks_made_avx512};

#endif  // __x86_64__

// ops with the fast rooms' scans built for the bit instructions.
static constexpr byte_mask_ops with_bit_instructions(byte_mask_ops ops) {
  ops.bit_instructions = true;
  return ops;
}

// The functions of each path of this build, whether or not this processor has
// them: [path][0] beside the baseline's scans, [path][1] beside those built for
// the bit instructions.
#if defined(__x86_64__)
static constexpr byte_mask_ops built[][2] = {{portable_ops, with_bit_instructions(portable_ops)},
                                             {sse2_ops, with_bit_instructions(sse2_ops)},
                                             {avx2_ops, with_bit_instructions(avx2_ops)},
                                             {avx512_ops, with_bit_instructions(avx512_ops)}};
#else
static constexpr byte_mask_ops built[][2] = {{portable_ops, portable_ops}};
#endif
static constexpr int built_paths = sizeof built / sizeof built[0];

// Whether this processor has the instructions of path, a path of this build.
static bool processor_has(byte_mask_path path) {
#if defined(__x86_64__)
  if (path == byte_mask_avx2)
    return __builtin_cpu_supports("avx2");
  if (path == byte_mask_avx512)
    return has_avx512();
#endif
  (void)path;
  return true;
}

// Whether this processor has the bit instructions that the second copy of the
// fast rooms' scans is built for (BYTE_MASK_BIT_INSTRUCTIONS).
static bool processor_has_bit_instructions() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

const byte_mask_ops *byte_mask_copy_of(byte_mask_path path, bool bits) {
  if (path < 0 || path >= built_paths || !processor_has(path) ||
      (bits && !processor_has_bit_instructions()))
    return nullptr;
  return &built[path][bits];
}

const byte_mask_ops *byte_mask_ops_of(byte_mask_path path) {
  const bool wide_generation = path == byte_mask_avx2 || path == byte_mask_avx512;
  return byte_mask_copy_of(path, wide_generation && processor_has_bit_instructions());
}

const char *byte_mask_path_name(byte_mask_path path) {
  return path >= 0 && path < built_paths ? built[path][0].name : nullptr;
}

const byte_mask_ops *byte_mask_best() {
  for (int path = byte_mask_paths - 1; path > byte_mask_portable; path--)
    if (const byte_mask_ops *ops = byte_mask_ops_of((byte_mask_path)path))
      return ops;
  return byte_mask_ops_of(byte_mask_portable);
}
