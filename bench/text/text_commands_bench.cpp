// Text commands on texts of 64 KiB to 1 MiB: each should grow linearly with the text's length.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/commands/strings.h"
#include "vm/memory/machine_memory.h"

namespace {

// Words of 1 to 8 letters separated by spaces, commas and punctuation, so that escaping and
// tokenising both have work to do.
std::string MakeText(size_t size) {
  std::string text;
  text.reserve(size);
  uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 214013u + 2531011u;
    int letters = 1 + (state >> 16) % 8;
    for (int i = 0; i < letters && text.size() < size; ++i) text += char('a' + (state >> (i + 3)) % 26);
    if (text.size() < size) text += " ,.;"[(state >> 24) % 4];
  }
  return text;
}

void Release(char* text) { ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text)); }

template <class F>
void Run(benchmark::State& state, F f) {
  std::string text = MakeText(size_t(state.range(0)));
  for (auto _ : state) f(text.c_str());
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_Mid(benchmark::State& s) { Run(s, [](const char* t) { Release(ZYR::Mid(t, 2, -1)); }); }
void BM_TextGetToken(benchmark::State& s) {
  // The last token: the whole text is scanned.
  Run(s, [](const char* t) { Release(ZYR::TextGetToken(t, " ,.;", 1 << 30)); });
}
void BM_TextCountTokens(benchmark::State& s) {
  Run(s, [](const char* t) { benchmark::DoNotOptimize(ZYR::TextCountTokens(t, " ,.;")); });
}
void BM_EscapeText(benchmark::State& s) { Run(s, [](const char* t) { Release(ZYR::EscapeText(t)); }); }
void BM_TextSha1(benchmark::State& s) { Run(s, [](const char* t) { Release(ZYR::TextSha1(t)); }); }

#define TEXT_SIZES RangeMultiplier(2)->Range(64 << 10, 1 << 20)->Complexity(benchmark::oN)
BENCHMARK(BM_Mid)->TEXT_SIZES;
BENCHMARK(BM_TextGetToken)->TEXT_SIZES;
BENCHMARK(BM_TextCountTokens)->TEXT_SIZES;
BENCHMARK(BM_EscapeText)->TEXT_SIZES;
BENCHMARK(BM_TextSha1)->TEXT_SIZES;

}  // namespace

BENCHMARK_MAIN();
