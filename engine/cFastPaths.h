#pragma once
// The one switch of every shortcut of the engine and the language. Each shortcut gives exactly
// what the plain path it stands in for gives, and a differential test runs both and compares;
// off, only the plain paths run. Whole runs with every shortcut on and off:
// tests/language/golden_test.cpp. The shortcuts, each with the benchmark that shows its gain
// and its own differential test:
// - expression plans (a constant, a field, an integer sum, a prepared sample, steps, a memo),
//   chosen in language/cExpressionPlan.cpp: expression_bench, tests/language/fastpath_test.cpp;
// - name bindings (cNameBinding): expression_bench (EvaluateInModel),
//   tests/language/binding_test.cpp;
// - a link's transfers (a generic release that hands its entry on, DRAWUNTIL nDraws and ENOUGH
//   PredNode.CurCount read as fields, the one-step generic draw): run_parts_bench (GenericDraw,
//   GenericRelease, EnoughInALinksContext), tests/engine/link_test.cpp;
// - IF conditions evaluated side by side on the worker pool: ifhooks_bench,
//   tests/language/run_test.cpp (ParallelConditions).
// A new shortcut comes with a measured gain (bench/compare.py) and its differential test, and
// reads this switch; one that no longer earns its place goes.
#include "engine/cNameGeneration.h"
#include "engine/tNestedEvaluation.h"

#include <atomic>

class cFastPaths
{
public:
    static bool On() { return s_on.load(std::memory_order_relaxed); }
    // The nesting below which an expression may answer without the plain evaluator: the
    // nesting limit while on, 0 while off, so that one comparison tests both.
    static int ShortcutDepth() { return s_shortcutDepth.load(std::memory_order_relaxed); }

    // For the tests and benchmarks that compare, on the user-interface thread while no run is
    // going. Advances the name generation, so that every binding and every link looks at its
    // texts again.
    static void Set(bool on)
    {
        s_on = on;
        s_shortcutDepth = on ? tNestedEvaluation::kLimit : 0;
        cNameGeneration::Advance();
    }

private:
    static inline std::atomic<bool> s_on{true};
    static inline std::atomic<int> s_shortcutDepth{tNestedEvaluation::kLimit};
};
