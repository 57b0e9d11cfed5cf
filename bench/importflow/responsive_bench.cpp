// Whether the import form's window keeps turning while it reads a large Itaú file and the
// server validates it: the real Qt view (offscreen), a real server on loopback over the
// demo database, and a 10 ms timer whose ticks show every turn of the event loop. Reports
// the longest gap between two turns while reading, from the end of the reading until the
// veil goes (the validation and loading its answer), what is left after the veil, how
// often the gauge's value changed and the veil was painted; then the longest gap while the
// server imports the file on its confirmation.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "import/import_form.h"
#include "import/qt/importa_cnab_view.h"
#include "services/forms/application.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/qt_views.h"
#include "services/util/morvala.h"
#include "tests/browser/demo_server.h"
#include "tools/itau_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The files written so far, by their number of details; main removes them.
std::map<int, std::string>& Paths() {
    static std::map<int, std::string> paths;
    return paths;
}

const std::string& ItauPath(int details) {
    auto& paths = Paths();
    auto it = paths.find(details);
    if (it == paths.end())
        it = paths
                 .emplace(details,
                          cnabgen::TempItauFile(
                              "retorno-bench-responsive-" + std::to_string(details), details))
                 .first;
    return it->second;
}

// Watches one reading: the timer's ticks, the gauge's values and the veil's paints.
class LoopWatch : public QObject {
  public:
    explicit LoopWatch(Cli_rec00202::TfrmImportaCNAB& form)
        : LoopWatch(Content(form)->findChild<QWidget*>("busyOverlay"),
                    Content(form)->findChild<QProgressBar*>("gauStatus")) {}
    LoopWatch(QWidget* veil, QProgressBar* gauge) : veil_(veil) {
        veil_->installEventFilter(this);
        for (QWidget* child : veil_->findChildren<QWidget*>()) child->installEventFilter(this);
        connect(gauge, &QProgressBar::valueChanged, this, [this](int value) {
            ++gaugeChanges;
            if (value == 100) readEnd = Clock::now();
        });
        connect(&timer_, &QTimer::timeout, this, [this] { ticks.push_back(Clock::now()); });
        timer_.setTimerType(Qt::PreciseTimer);
    }
    void Start() {
        ticks.assign(1, Clock::now());
        readEnd = veilShown = veilHidden = {};
        gaugeChanges = paints = 0;
        timer_.start(10);
    }
    void Stop() {
        ticks.push_back(Clock::now());  // the loop turns again once the handler returned
        timer_.stop();
    }
    // The longest stretch of [from, to) in which the loop did not turn.
    double LongestGap(Clock::time_point from, Clock::time_point to) const {
        Clock::duration longest{};
        for (size_t i = 1; i < ticks.size(); ++i) {
            const auto begin = std::max(ticks[i - 1], from), end = std::min(ticks[i], to);
            if (end > begin) longest = std::max(longest, end - begin);
        }
        return Ms(longest);
    }

    std::vector<Clock::time_point> ticks;
    Clock::time_point readEnd{}, veilShown{}, veilHidden{};
    int gaugeChanges = 0;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        if (watched == veil_ && event->type() == QEvent::Show) veilShown = Clock::now();
        if (watched == veil_ && event->type() == QEvent::Hide) veilHidden = Clock::now();
        return false;
    }

  private:
    static QWidget* Content(Cli_rec00202::TfrmImportaCNAB& form) {
        return dynamic_cast<svc::ui::TQtFormView&>(form.View()).Content();
    }
    QWidget* veil_;
    QTimer timer_;
};

// Every benchmark here: a file of 10,000 and of 100,000 details, three times each.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

// A connection to the server, in the session the demo server opened.
void Connect(svc::TNetConnection& net, browsertest::DemoServer& server) {
    net.Host = "127.0.0.1";
    net.Port = server.Port();
    net.SetSessionToken(svc::Morvala::SessionToken());
}

// The import form shown with the bank chosen and the file typed in, as the module shows it.
Cli_rec00202::TfrmImportaCNAB* OpenForm(svc::TNetConnection& net, const std::string& path) {
    auto* form = svc::Application().CreateForm<Cli_rec00202::TfrmImportaCNAB>();
    Cli_rec00202::frmImportaCNAB = form;
    Cli_rec00202::boIdCriado = true;
    form->Conexao = &net;
    form->medCdEmpresa.SetText("01");
    form->panProgresso.SetVisible(false);
    form->Show();
    QApplication::processEvents();
    form->medCdBanco.SetText("341");
    form->medCdBancoExit();
    form->medArquivo.SetText(path);
    return form;
}

void BM_ReadAndValidateInTheWindow(benchmark::State& state) {
    const int details = static_cast<int>(state.range(0));
    const std::string& path = ItauPath(details);
    browsertest::DemoServer server;
    svc::TNetConnection net{"netBench"};
    Connect(net, server);
    svc::ui::InstallQtViews();
    Cli_rec00202::RegisterImportaCNABView();

    auto* form = OpenForm(net, path);
    LoopWatch watch(*form);

    double readGap = 0, validateGap = 0, afterVeil = 0, turns = 0;
    for (auto _ : state) {
        form->panFiltroEnter();
        QApplication::processEvents();
        watch.Start();
        form->panFiltroExit();
        watch.Stop();
        // The loop turns as the reading ends; after the veil, not until the handler returned.
        readGap = std::max(readGap, watch.LongestGap(watch.ticks.front(), watch.readEnd));
        validateGap = std::max(validateGap, watch.LongestGap(watch.readEnd, watch.veilHidden));
        afterVeil = std::max(afterVeil, Ms(watch.ticks.back() - watch.veilHidden));
        turns = static_cast<double>(watch.ticks.size() - 2);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(form->cdsRetorno.RecordCount());
    state.counters["read_gap_ms"] = readGap;
    state.counters["validate_gap_ms"] = validateGap;
    state.counters["after_veil_ms"] = afterVeil;
    state.counters["turns"] = turns;
    state.counters["gauge_changes"] = watch.gaugeChanges;
    state.counters["veil_paints"] = watch.paints;

    svc::Application().Free(form);
    Cli_rec00202::Initialization();
    svc::Application().SetViewFactory(nullptr);
}
BENCHMARK(BM_ReadAndValidateInTheWindow)->Apply(Sizes);

// The confirmation of a read file, on a fresh demo database each time (it knows none of the
// file's boletos, so the server stages and checks the lines but settles none); the dialog
// that reports the import is answered as soon as it is up.
void BM_ConfirmInTheWindow(benchmark::State& state) {
    const std::string& path = ItauPath(static_cast<int>(state.range(0)));
    svc::ui::InstallQtViews();
    Cli_rec00202::RegisterImportaCNABView();
    double confirmGap = 0, turns = 0;
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        browsertest::DemoServer server;
        svc::TNetConnection net{"netBench"};
        Connect(net, server);
        auto* form = OpenForm(net, path);
        form->panFiltroExit();
        QApplication::processEvents();
        LoopWatch watch(*form);
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        answer.start(10);
        state.ResumeTiming();
        watch.Start();
        form->sbtConfirma.Click();  // closes the form once the report is answered
        watch.Stop();
        state.PauseTiming();
        answer.stop();
        confirmGap = std::max(confirmGap, watch.LongestGap(watch.veilShown, watch.veilHidden));
        turns =
            static_cast<double>(std::count_if(watch.ticks.begin(), watch.ticks.end(), [&](auto t) {
                return t > watch.veilShown && t < watch.veilHidden;
            }));
        paints = watch.paints;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["confirm_gap_ms"] = confirmGap;
    state.counters["turns"] = turns;
    state.counters["veil_paints"] = paints;
    Cli_rec00202::Initialization();
    svc::Application().SetViewFactory(nullptr);
}
BENCHMARK(BM_ConfirmInTheWindow)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [details, path] : Paths()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return 0;
}
