// Start-up and memory of the two programs against a bare web view, whole
// process: the time from the launch until the first page reports complete
// (the FIRST_PAGE_MARK_FD line, see platform/qt/first_page_mark.h), then,
// once the program is idle, the proportional set size of its process tree
// (the program and the engine's helpers). Each example is compared with the
// bare program showing one local page in a window of the example's size
// (the wizard's own size; the ebook maximized). All four are launched in
// turn, each in a fresh TMPDIR and settings folder; medians and ratios are
// printed at the end. Figures are reported, not asserted.
//
// Needs a display: run it under xvfb-run (see README.md).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/qt/settings_store.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/tarnwick-merge/merge_manifest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTimeGoal = 1.10;
constexpr double kMemoryGoal = 1.10;
constexpr int kMarkFd = 3;  // where each program finds the mark socket

struct Subject {
  std::string label;
  std::vector<std::string> argv;
  std::optional<QString> termsTitle;    // a viewer whose terms are accepted beforehand
  std::optional<std::size_t> baseline;  // the subject it is compared with
  std::vector<double> seconds;
  std::vector<double> cpuSeconds;
  std::vector<double> pssMiB;
  std::vector<double> processes;
  int notIdle = 0;  // runs measured before the program settled
};

struct Options {
  int runs = 15;
  int timeoutSeconds = 60;
  std::string bare = STARTUP_BARE;
  std::string wizard;  // empty: the example, packed by the bench without its advert
  std::string ebook = EXAMPLE_EBOOK_PROGRAM;
  std::string wizardManifest = EXAMPLE_WIZARD_MANIFEST;
  std::string ebookManifest = EXAMPLE_EBOOK_MANIFEST;
  std::string page;  // the bare program's page; empty: one the bench writes
};

// The bench's own folder, and the process group of the launch under way.
fs::path gRoot;
volatile sig_atomic_t gGroup = 0;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
  std::error_code ec;
  if (!gRoot.empty()) fs::remove_all(gRoot, ec);
  std::exit(1);
}

// Interrupted, the bench ends the program it launched (its own process
// group, which a terminal's Ctrl-C does not reach) before it ends itself.
extern "C" void onInterrupt(int sig) {
  if (gGroup > 0) ::kill(-static_cast<pid_t>(gGroup), SIGTERM);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void usage(const char* self) {
  std::printf(
      "usage: %s [--runs N] [--timeout SECONDS] [--bare PROGRAM] [--wizard PROGRAM]\n"
      "          [--ebook PROGRAM] [--wizard-manifest MANIFEST] [--ebook-manifest MANIFEST]\n"
      "          [--page HTML-FILE]\n"
      "Launches the example wizard, the example ebook and the bare web view at each one's\n"
      "window size in turn, N times each (default 15) after one unmeasured round, and prints\n"
      "the median time from launch to the first page complete and the median memory once\n"
      "idle (the proportional set size of the program and its helpers), and each example's\n"
      "medians over its bare program's. The bare program shows a small page of the bench's\n"
      "own, or the given one.\n",
      self);
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(argv[0]);
      std::exit(0);
    }
    if (i + 1 >= argc) fail("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--runs")
      o.runs = std::atoi(value.c_str());
    else if (arg == "--timeout")
      o.timeoutSeconds = std::atoi(value.c_str());
    else if (arg == "--bare")
      o.bare = value;
    else if (arg == "--wizard")
      o.wizard = value;
    else if (arg == "--ebook")
      o.ebook = value;
    else if (arg == "--page")
      o.page = value;
    else if (arg == "--wizard-manifest")
      o.wizardManifest = value;
    else if (arg == "--ebook-manifest")
      o.ebookManifest = value;
    else
      fail("unknown option " + arg);
  }
  if (o.runs < 1) fail("--runs needs a positive number");
  if (o.timeoutSeconds < 1) fail("--timeout needs a positive number");
  return o;
}

void makePrivateFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0) fail("cannot create " + path.string());
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) fail("cannot write " + path.string());
}

std::string tail(const fs::path& log, std::size_t lines) {
  std::ifstream in(log);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);)
    all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += "  | " + all[i] + "\n";
  return out;
}

// The environment of one launch: this one's, with the run's own folders and
// the mark descriptor.
std::vector<std::string> launchEnvironment(const fs::path& tmp, const fs::path& config) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "TMPDIR" || name == "XDG_CONFIG_HOME" || name == "FIRST_PAGE_MARK_FD") continue;
    env.push_back(entry);
  }
  env.push_back("TMPDIR=" + tmp.string());
  env.push_back("XDG_CONFIG_HOME=" + config.string());
  env.push_back("FIRST_PAGE_MARK_FD=" + std::to_string(kMarkFd));
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Waits for the process to end, at most `limit`; true when it did.
bool waitForExit(pid_t pid, int& status, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Waits until no process of the group is left (the engine's helpers end
// after the program), so that they do not take time from the next launch.
void waitForGroup(pid_t group, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (::kill(-group, 0) == 0) {
    if (Clock::now() >= until) {
      ::kill(-group, SIGKILL);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The processes of a launch's group (the program and every process it
// starts: the engine's helpers stay in it), with the processor time (user
// and system) each has used so far, from /proc.
struct GroupProcess {
  pid_t pid;
  double cpuSeconds;
};

std::vector<GroupProcess> groupProcesses(pid_t group) {
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::vector<GroupProcess> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) continue;
    // After the command's closing parenthesis: state ppid pgrp ... utime(14) stime(15).
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f(13);
    for (std::string& x : f)
      fields >> x;
    if (!fields || std::atol(f[2].c_str()) != group) continue;
    out.push_back(
        {static_cast<pid_t>(std::atol(name.c_str())),
         static_cast<double>(std::atoll(f[11].c_str()) + std::atoll(f[12].c_str())) / tick});
  }
  return out;
}

double groupCpuSeconds(pid_t group) {
  double total = 0;
  for (const GroupProcess& p : groupProcesses(group))
    total += p.cpuSeconds;
  return total;
}

// The proportional set size of a process in KiB (its own pages in full,
// each shared one divided among all the processes on the machine that map
// it), or 0 once it has gone.
double pssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Pss:", 0) == 0) return std::atof(line.c_str() + 4);
  return 0;
}

struct Memory {
  double pssMiB;
  int processes;
  bool idle;  // false: measured after 10 s of waiting for the program to settle
};

// Once the first page is complete, waits half a second, then until the
// program and its helpers are idle (less than a tenth of a processor over
// 250 ms, at most 10 s in all), and adds up the group's proportional set
// sizes: what the program costs the machine, a page it shares with other
// programs counted in part. Other programs running the same libraries
// meanwhile lower the figure a little, for the bare program as well.
Memory idleMemory(pid_t pid) {
  using namespace std::chrono_literals;
  constexpr auto kWindow = 250ms;
  const auto until = Clock::now() + 10s;
  std::this_thread::sleep_for(500ms);
  bool idle = false;
  double before = groupCpuSeconds(pid);
  while (!idle && Clock::now() < until) {
    std::this_thread::sleep_for(kWindow);
    const double now = groupCpuSeconds(pid);
    idle = now - before < 0.1 * std::chrono::duration<double>(kWindow).count();
    before = now;
  }
  Memory m{0, 0, idle};
  for (const GroupProcess& p : groupProcesses(pid)) {
    const double kib = pssKiB(p.pid);
    if (kib <= 0) continue;
    m.pssMiB += kib / 1024;
    ++m.processes;
  }
  return m;
}

struct Launch {
  double seconds;     // from the launch to the first page's mark
  double cpuSeconds;  // processor time of the program and its helpers by then
  Memory memory;      // once idle after the mark
};

// One launch, timed until the first page's mark. The program is ended with
// SIGTERM right after its mark, as a user closing it.
Launch launchOnce(const Subject& subject, const fs::path& runFolder, const Options& options) {
  makePrivateFolder(runFolder);
  const fs::path tmp = runFolder / "tmp";
  const fs::path config = runFolder / "config";
  const fs::path log = runFolder / "output.log";
  makePrivateFolder(tmp);
  makePrivateFolder(config);
  if (subject.termsTitle) {
    makePrivateFolder(config / "Vellumkeep");
    const QString file = platform::settingsSafeName(*subject.termsTitle) + ".conf";
    writeFile(config / "Vellumkeep" / file.toUtf8().toStdString(), "[LU]\nTerms=1\n");
  }

  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) fail("socketpair");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], kMarkFd);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> args = subject.argv;
  std::vector<std::string> env = launchEnvironment(tmp, config);
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(env);

  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = ::posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(sockets[1]);
  if (spawned != 0) fail("cannot start " + subject.argv[0] + ": " + std::strerror(spawned));
  gGroup = pid;

  std::string line;
  const auto deadline = start + std::chrono::seconds(options.timeoutSeconds);
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{sockets[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(sockets[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended without a mark
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpuSeconds = groupCpuSeconds(pid);
  const bool marked = line.rfind("first-page ok ", 0) == 0;
  const Memory memory = marked ? idleMemory(pid) : Memory{0, 0, false};
  ::close(sockets[0]);

  ::kill(pid, SIGTERM);
  int status = 0;
  if (!waitForExit(pid, status, std::chrono::seconds(30))) {
    ::kill(-pid, SIGKILL);
    waitForExit(pid, status, std::chrono::seconds(10));
    fail(subject.label + " did not end within 30 s of SIGTERM\n" + tail(log, 20));
  }
  waitForGroup(pid, std::chrono::seconds(10));
  gGroup = 0;

  if (!marked) {
    std::string why = line.empty() ? "no mark within " + std::to_string(options.timeoutSeconds) +
                                         " s, or the program ended first"
                                   : "mark: " + line.substr(0, line.find('\n'));
    fail(subject.label + ": " + why + "\n" + tail(log, 20));
  }
  if (!WIFEXITED(status) && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
    fail(subject.label + " ended abnormally\n" + tail(log, 20));
  std::error_code ec;
  fs::remove_all(runFolder, ec);
  return {seconds, cpuSeconds, memory};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> slice(const std::vector<double>& v, std::size_t from, std::size_t to) {
  return {v.begin() + static_cast<std::ptrdiff_t>(from),
          v.begin() + static_cast<std::ptrdiff_t>(to)};
}

std::pair<int, int> wizardSize(const std::string& manifest) {
  auto package = packtool::readManifest(manifest);
  if (!package) fail("cannot read " + manifest + ": " + package.failure().detail);
  return {package->settings.windowWidth, package->settings.windowHeight};
}

// The example wizard as the bench launches it: its start-up advert is a
// window that waits for the user, before the first page, so it is left out.
std::string packWizardWithoutAdvert(const std::string& manifest, const fs::path& target) {
  auto package = packtool::readManifest(manifest);
  if (!package) fail("cannot read " + manifest + ": " + package.failure().detail);
  package->settings.adsEnabled = false;
  if (!packwriter::writeQuillstepProgram(QUILLSTEP_STUB, *package, target))
    fail("cannot pack " + target.string());
  return target.string();
}

std::string ebookTitle(const std::string& manifest) {
  auto package = mergetool::readEbookManifest(manifest);
  if (!package) fail("cannot read " + manifest + ": " + package.failure().detail);
  return package->title.value_or("Ebook");
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    fail("no display: run it as  xvfb-run -a -s \"-screen 0 1280x1024x24\" " +
         std::string(argv[0]));
  // As root the engine runs only without its sandbox.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  ::setenv("QT_LOGGING_RULES", "qt.webenginecontext=false", 0);

  const char* tmpdir = std::getenv("TMPDIR");
  std::string rootTemplate =
      (fs::path(tmpdir && *tmpdir ? tmpdir : "/tmp") / "startup-bench-XXXXXX").string();
  if (!::mkdtemp(rootTemplate.data())) fail("cannot create a folder under " + rootTemplate);
  const fs::path root = rootTemplate;
  gRoot = root;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    ::signal(sig, onInterrupt);
  const std::string page =
      options.page.empty() ? (root / "page.html").string() : fs::absolute(options.page).string();
  if (options.page.empty())
    writeFile(page,
              "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Baseline</title>\n"
              "<style>body { font-family: sans-serif; margin: 2em; }</style></head>\n"
              "<body><h1>Baseline</h1><p>One local page in one web view.</p></body></html>\n");

  const auto [width, height] = wizardSize(options.wizardManifest);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<Subject> subjects(4);
  subjects[0].label = "bare, " + size;
  subjects[0].argv = {options.bare, std::to_string(width), std::to_string(height), page};
  subjects[1].label = "example wizard";
  subjects[1].argv = {options.wizard.empty()
                          ? packWizardWithoutAdvert(options.wizardManifest, root / "letter-wizard")
                          : options.wizard};
  subjects[1].baseline = 0;
  subjects[2].label = "bare, maximized";
  subjects[2].argv = {options.bare, "--maximized", page};
  subjects[3].label = "example ebook";
  subjects[3].argv = {options.ebook};
  subjects[3].termsTitle = QString::fromUtf8(ebookTitle(options.ebookManifest));
  subjects[3].baseline = 2;

  std::printf(
      "Launch to first page complete, then memory once idle, %d runs each, in turn "
      "(display %s)\n",
      options.runs, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "wayland");
  int launch = 0;
  const auto runFolder = [&] { return root / ("run" + std::to_string(launch++)); };
  // One unmeasured round: the first start of each reads its files from disk.
  for (const Subject& s : subjects)
    launchOnce(s, runFolder(), options);
  for (int round = 0; round < options.runs; ++round) {
    std::printf("run %2d:", round + 1);
    // Each round starts with another program, so none always follows the same.
    for (std::size_t k = 0; k < subjects.size(); ++k) {
      Subject& s = subjects[(static_cast<std::size_t>(round) + k) % subjects.size()];
      const Launch l = launchOnce(s, runFolder(), options);
      s.seconds.push_back(l.seconds);
      s.cpuSeconds.push_back(l.cpuSeconds);
      s.pssMiB.push_back(l.memory.pssMiB);
      s.processes.push_back(l.memory.processes);
      s.notIdle += l.memory.idle ? 0 : 1;
    }
    for (const Subject& s : subjects)
      std::printf("  %s %.3f s %.0f MiB", s.label.c_str(), s.seconds.back(), s.pssMiB.back());
    std::printf("\n");
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(root, ec);

  // The processor time is a hint of where a difference comes from; the
  // figures that count are the times to the first page and the memory.
  std::printf("\n%-20s %10s %10s %10s %14s %12s %10s\n", "program", "median", "fastest", "slowest",
              "median CPU", "median PSS", "processes");
  for (const Subject& s : subjects)
    std::printf("%-20s %9.3fs %9.3fs %9.3fs %13.2fs %8.1f MiB %10.0f\n", s.label.c_str(),
                median(s.seconds), *std::min_element(s.seconds.begin(), s.seconds.end()),
                *std::max_element(s.seconds.begin(), s.seconds.end()), median(s.cpuSeconds),
                median(s.pssMiB), median(s.processes));

  for (const Subject& s : subjects)
    if (s.notIdle > 0)
      std::printf("%s: %d of %d runs measured without settling within 10 s\n", s.label.c_str(),
                  s.notIdle, options.runs);

  // The runs in three consecutive series, to show whether a ratio holds.
  const std::size_t n = static_cast<std::size_t>(options.runs);
  const std::size_t series = n >= 9 ? 3 : 1;
  const auto ratios = [&](std::vector<double> Subject::*figure, double goal) {
    std::vector<bench::RatioFigure> figures;
    for (const Subject& s : subjects) {
      if (!s.baseline) continue;
      const Subject& bare = subjects[*s.baseline];
      bench::RatioFigure f{s.label + " / " + bare.label + " (medians)",
                           median(s.*figure) / median(bare.*figure),
                           goal,
                           {}};
      for (std::size_t k = 0; k < series; ++k) {
        const std::size_t from = n * k / series, to = n * (k + 1) / series;
        f.series.push_back(median(slice(s.*figure, from, to)) /
                           median(slice(bare.*figure, from, to)));
      }
      figures.push_back(std::move(f));
    }
    return figures;
  };
  bench::printRatios("time ratio", ratios(&Subject::seconds, kTimeGoal));
  bench::printRatios("memory ratio", ratios(&Subject::pssMiB, kMemoryGoal));
  return 0;
}
