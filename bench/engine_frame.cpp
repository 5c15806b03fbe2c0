// Per-frame cost of the engine's update pass over 10,000 live behaviours,
// against a plain loop of virtual calls over as many heap objects, and the
// cost of reading through a Ref<T> against a raw pointer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/internal/WorldFrame.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/core/Ref.h"

// The baseline's classes have external linkage, are not final, and there
// are two overrides, so the compiler cannot turn the loop's call into a
// direct one (as it did with a single final class in this file); the
// objects come from a factory it cannot see through.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
    void Update() override { ++ticks; }
    long ticks = 0;
};
struct PlainIdle : PlainBase {
    void Update() override {}
};
PlainBase* MakePlainTicker() { return new PlainTicker; }
PlainBase* MakePlainIdle() { return new PlainIdle; }

namespace {

constexpr int COUNT = 10000;

class Ticker : public engine::Behaviour {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

void BM_EngineUpdatePass(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < COUNT; ++i) tickers.push_back(&engine::GameObject::Create("T").AddComponent<Ticker>());
    engine.Step();  // start phase
    for (auto _ : state) engine::WorldFrame::RunUpdates(engine.world());
    long total = 0;
    for (auto* t : tickers) total += t->ticks;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_EngineUpdatePass);

void BM_EngineWholeFrame(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < COUNT; ++i) engine::GameObject::Create("T").AddComponent<Ticker>();
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_EngineWholeFrame);

void BM_BaselineVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    // Interleave other allocations the way the engine's objects and transforms are.
    std::vector<std::unique_ptr<char[]>> filler;
    PlainBase* (*make)() = &MakePlainTicker;
    benchmark::DoNotOptimize(make);
    benchmark::DoNotOptimize(&MakePlainIdle);
    for (int i = 0; i < COUNT; ++i) {
        objects.emplace_back(make());
        filler.push_back(std::make_unique<char[]>(64));
    }
    for (auto _ : state)
        for (auto& object : objects) object->Update();
    benchmark::DoNotOptimize(objects.data());
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_BaselineVirtualLoop);

void BM_RefRead(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::Engine engine;
    std::vector<engine::Ref<Ticker>> refs;
    for (int i = 0; i < COUNT; ++i) refs.emplace_back(&engine::GameObject::Create("T").AddComponent<Ticker>());
    for (auto _ : state) {
        long sum = 0;
        for (const auto& ref : refs)
            if (Ticker* t = ref.get()) sum += t->ticks;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_RefRead);

void BM_RawPointerRead(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::Engine engine;
    std::vector<Ticker*> pointers;
    for (int i = 0; i < COUNT; ++i) pointers.push_back(&engine::GameObject::Create("T").AddComponent<Ticker>());
    for (auto _ : state) {
        long sum = 0;
        for (Ticker* t : pointers)
            if (t) sum += t->ticks;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_RawPointerRead);

}  // namespace
