// The key path: one key press from the event to the pixels, on the offscreen
// platform. A QKeyEvent goes to the catcher that holds the input, the catcher
// hands it to Pic1_KeyPress or Pic2_KeyPress, the hit check scores and sets
// the new caption of Lblpisteet and passes the input on, and the score label
// box is repainted at once; then the events that all this posted are delivered,
// as the event loop would. Beside it, in the same run, the least Qt does for a
// new caption: QLabel::setText() and a repaint.
//
//   bench_keypath [Google Benchmark options]

#include "window/forms/text.h"
#include "window/frmkf.h"

#include "design.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The two key presses of the start-up targets, yellow "S" and orange "T".
struct Strikes {
    QKeyEvent yellow{QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s")};
    QKeyEvent orange{QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t")};
};

void keyPath(benchmark::State &state, Frmkf &form)
{
    Strikes strikes;
    std::int64_t hits = 0;
    const qint16 before = form.points;
    qint16 from = before;
    for (auto _ : state) {
        QWidget *holder = form.focusWidget();
        QCoreApplication::sendEvent(holder, holder == form.Pic1 ? &strikes.yellow : &strikes.orange);
        form.repaint(form.Lblpisteet->geometry());
        // What the caption change posted, now with nothing left to paint.
        QCoreApplication::sendPostedEvents();
        // The score stops at 32767; start it again well before, so that
        // every strike shows a new caption.
        if (form.points >= 30000) {
            hits += form.points - from;
            form.points = 0;
            from = 0;
        }
    }
    hits += form.points - from;
    if (hits != std::int64_t(state.iterations()))
        state.SkipWithError("a strike did not score");
    state.counters["points"] = double(before + hits);
}

void bareLabel(benchmark::State &state, QLabel &label)
{
    qint16 number = 0;
    for (auto _ : state) {
        number = qint16(number < 30000 ? number + 1 : 1);
        label.setText(forms::numberText(number));
        label.repaint();
        QCoreApplication::sendPostedEvents();
    }
}

// Keeps the median of each benchmark's repetitions, to compare them at the end.
class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                failed = true;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianNs[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> medianNs;
    bool failed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    Frmkf form;
    form.show();
    QWidget window;
    window.resize(design::clientSize);
    // The bare label has the score label's box and font.
    QLabel label(&window);
    label.setGeometry(form.Lblpisteet->geometry());
    label.setFont(form.Lblpisteet->font());
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    window.show();
    // Both windows shown and drawn once, fonts loaded, before timing starts.
    QCoreApplication::processEvents();
    form.repaint(form.Lblpisteet->geometry());
    label.repaint();

    // Repetitions of the two interleave, so that both see the same machine.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(interleave.data());
    int benchArgc = int(arguments.size());
    benchmark::Initialize(&benchArgc, arguments.data());

    benchmark::RegisterBenchmark("key_path", keyPath, std::ref(form))
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("bare_qlabel", bareLabel, std::ref(label))
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed)
        return 1;

    const double key = reporter.medianNs["key_path"];
    const double bare = reporter.medianNs["bare_qlabel"];
    constexpr double target = 1.05;
    std::printf("key path: %.0f ns per key, bare QLabel setText+repaint %.0f ns, ratio %.3fx   "
                "target <= %.2fx   %s\n",
                key, bare, key / bare, target, key / bare <= target ? "met" : "MISSED");
    return 0;
}
