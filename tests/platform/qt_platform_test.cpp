/*
 * Checks the Qt-side platform helpers: code page conversion, per-application settings files and
 * their names, the file dialog with its overwrite question, the first-page line sent to a
 * launcher, and the guard over which local files a page may read. Dialogs are answered by
 * ScriptedPrompts, and the settings and guard tests work inside a TempDir. Each FirstPageMark test
 * passes one end of a socket pair through FIRST_PAGE_MARK_FD. It calls takeFirstPageMark before
 * markFirstPage and reads what arrives at the other end. The guard test gives a folder to another
 * owner with chown, so it must run as root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QSettings>
#include <QUrl>
#include <cstdlib>
#include <string>

#include "platform/qt/code_page.h"
#include "platform/qt/dialog_prompts.h"
#include "platform/qt/first_page_mark.h"
#include "platform/qt/local_file_guard.h"
#include "platform/qt/settings_store.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;

// The expected results show both directions of lossy conversion: fromUnicode writes a character
// the code page lacks as "?", and toUnicode turns a byte the code page leaves undefined into
// U+FFFD.
TEST(CodePage, ConvertsBothWaysAndMarksWhatItCannotHold) {
  const CodePage utf8("UTF-8");
  EXPECT_EQ(utf8.fromUnicode(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")),
            "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(utf8.toUnicode("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));

  const CodePage western("WINDOWS-1252");
  // In the western code page é and the euro sign each become a single byte, so the nine UTF-8
  // bytes shrink to six.
  EXPECT_EQ(western.fromUnicode(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")), "caf\xE9 \x80");
  EXPECT_EQ(western.toUnicode("caf\xE9 \x80"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
  // Greek has no place in the western code page.
  EXPECT_EQ(western.fromUnicode(QString::fromUtf8("a\xCE\xA9z")), "a?z");

  const CodePage greek("ISO-8859-7");
  EXPECT_EQ(greek.fromUnicode(QString::fromUtf8("\xCE\xA9")), "\xD9");
  EXPECT_EQ(greek.toUnicode("\xD9"), QString::fromUtf8("\xCE\xA9"));
  // An undefined byte of the code page becomes the replacement character.
  EXPECT_EQ(greek.toUnicode("a\xFFz"), QString::fromUtf8("a\xEF\xBF\xBDz"));
}

// Because the C locale reports UTF-8, the tests here convert names as UTF-8.
TEST(CodePage, TheCLocaleReadsAsUtf8) {
  EXPECT_EQ(CodePage::ansi().name(), "UTF-8");  // the tests run in the C locale
}

TEST(SettingsStore, KeepsValuesPerApplicationWithoutFallbacks) {
  testing_support::TempDir dir;
  // Points user-scope native settings at the temporary folder, so the stores below write their
  // files there and not among the real user's settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(dir.path().string()));
  {
    SettingsStore a("Vellumkeep", "Book one");
    EXPECT_EQ(a.readInt("LU", "Terms", -1), -1);
    a.writeInt("LU", "Terms", 1);
    EXPECT_TRUE(a.sync());
    // A store with an empty application name writes an organisation-wide value of 7. The later
    // reads still give 1 for Book one and the default -1 for Book two, so no store falls back to
    // that value.
    SettingsStore org("Vellumkeep", "");
    org.writeInt("LU", "Terms", 7);
    org.sync();
  }
  EXPECT_EQ(SettingsStore("Vellumkeep", "Book one").readInt("LU", "Terms", -1), 1);
  EXPECT_EQ(SettingsStore("Vellumkeep", "Book two").readInt("LU", "Terms", -1), -1);
  // Each application gets its own file, named by the organisation folder and the application name.
  EXPECT_TRUE(
      QFile::exists(QString::fromStdString((dir / "Vellumkeep" / "Book one.conf").string())));
}

TEST(SettingsStore, SafeNamesCannotClimbOrSplit) {
  // A colon or slash, which could split a name or reach another folder, becomes an underscore.
  // Both ".." and the empty name become a lone "_", and letters outside ASCII are kept.
  EXPECT_EQ(settingsSafeName("My Book: Part 1/2"), "My Book_ Part 1_2");
  EXPECT_EQ(settingsSafeName(".."), "_");
  EXPECT_EQ(settingsSafeName(""), "_");
  EXPECT_EQ(settingsSafeName(QString::fromUtf8("Caf\xC3\xA9")), QString::fromUtf8("Caf\xC3\xA9"));
}

TEST(Prompts, SaveAsksBeforeReplacingAFileAndShowsTheDialogAgainOnNo) {
  testing_support::TempDir dir;
  testing_support::writeText(dir / "exists.txt", "x");
  const QString existing = QString::fromStdString((dir / "exists.txt").string());
  const QString fresh = QString::fromStdString((dir / "new.txt").string());
  // ScriptedPrompts answers the dialogs that askForFile opens, in the order queued: each
  // chooseNext gives the next file dialog's choice and each answerNext the next message's answer.
  ScriptedPrompts prompts;
  FileRequest request;
  request.filters = {{"Text Files (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
  request.defaultExtension = "txt";
  request.confirmOverwrite = true;

  prompts.chooseNext(existing);
  prompts.answerNext(PromptAnswer::No);
  prompts.chooseNext(fresh);
  // Answering No for the existing file reopens the file dialog, and the second choice is returned:
  // one question asked and two file dialogs shown.
  EXPECT_EQ(askForFile(request), fresh);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, "exists.txt already exists.\nDo you want to replace it?");
  EXPECT_EQ(prompts.messages()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts.fileRequests().size(), 2u);

  prompts.clear();
  prompts.chooseNext(existing);
  prompts.answerNext(PromptAnswer::Yes);
  EXPECT_EQ(askForFile(request), existing);

  prompts.clear();
  // Cancelling the file dialog gives nullopt and asks no question.
  prompts.chooseNext(std::nullopt);
  EXPECT_EQ(askForFile(request), std::nullopt);
  EXPECT_TRUE(prompts.messages().empty());

  // With confirmOverwrite off, an existing file is returned without a question.
  request.confirmOverwrite = false;
  prompts.chooseNext(existing);
  EXPECT_EQ(askForFile(request), existing);
  EXPECT_TRUE(prompts.messages().empty());

  // A name typed without an extension gets the default one before the check.
  request.confirmOverwrite = true;
  // "exists" has no extension, so "txt" is appended first. The resulting exists.txt is on disk,
  // which triggers the question, and Yes returns the completed name.
  prompts.chooseNext(QString::fromStdString((dir / "exists").string()));
  prompts.answerNext(PromptAnswer::Yes);
  EXPECT_EQ(askForFile(request), existing);
  EXPECT_EQ(prompts.messages().size(), 1u);
}

TEST(Prompts, FiltersBecomeQtNameFilters) {
  // The "*.*" pattern in the label turns into "*", while other labels pass through unchanged.
  EXPECT_EQ(qtNameFilters({{"HTML Files (*.html)", "*.html"}, {"All files (*.*)", "*.*"}}),
            (QStringList{"HTML Files (*.html)", "All files (*)"}));
}

// Everything the socket's other end receives until the writer closes it.
std::string readAll(int fd) {
  std::string out;
  char buffer[256];
  // read returns 0 once every writer has closed its end, or -1 on error, and either ends the loop.
  // The call therefore waits until markFirstPage closes its descriptor.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(FirstPageMark, WritesOneLineOnceAndClosesTheDescriptor) {
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ::setenv("FIRST_PAGE_MARK_FD", std::to_string(sockets[1]).c_str(), 1);
  // takeFirstPageMark is expected to remove the variable and set close-on-exec on the descriptor.
  takeFirstPageMark();
  // Programs started from here neither see the variable nor get the socket.
  EXPECT_EQ(std::getenv("FIRST_PAGE_MARK_FD"), nullptr);
  EXPECT_EQ(::fcntl(sockets[1], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

  // Only the first call writes. Its line holds "first-page ok" and the URL with the space
  // percent-encoded, and the descriptor is closed right after. The second call finds nothing open,
  // and fcntl on the old number fails.
  markFirstPage(QUrl::fromLocalFile("/run/a b.html"), true);
  markFirstPage(QUrl::fromLocalFile("/run/second.html"), true);
  EXPECT_EQ(readAll(sockets[0]), "first-page ok file:///run/a%20b.html\n");
  EXPECT_EQ(::fcntl(sockets[1], F_GETFD), -1);  // closed after the line
  ::close(sockets[0]);
}

TEST(FirstPageMark, AFailedPageAndAGoneLauncherEndNothing) {
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ::setenv("FIRST_PAGE_MARK_FD", std::to_string(sockets[1]).c_str(), 1);
  takeFirstPageMark();
  // A page that failed to load is still reported, as "first-page failed" followed by its URL.
  markFirstPage(QUrl("file:///missing.html"), false);
  EXPECT_EQ(readAll(sockets[0]), "first-page failed file:///missing.html\n");
  ::close(sockets[0]);

  // The launcher closed its end before the page came: no SIGPIPE ends us.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ::close(sockets[0]);
  ::setenv("FIRST_PAGE_MARK_FD", std::to_string(sockets[1]).c_str(), 1);
  // The reading end is already closed, so the write inside markFirstPage meets a broken socket.
  // The process must survive it and still close its descriptor.
  takeFirstPageMark();
  markFirstPage(QUrl("file:///page.html"), true);
  EXPECT_EQ(::fcntl(sockets[1], F_GETFD), -1);
}

TEST(FirstPageMark, AnythingButAnOpenDescriptorIsIgnored) {
  int closed[2];
  ASSERT_EQ(::pipe(closed), 0);
  ::close(closed[0]);
  ::close(closed[1]);
  for (const std::string& value : std::vector<std::string>{
           "", "x", "7x", " 7", "-1", "0", "1", "2", "99999999999", std::to_string(closed[1])}) {
    SCOPED_TRACE("FIRST_PAGE_MARK_FD=" + value);
    ::setenv("FIRST_PAGE_MARK_FD", value.c_str(), 1);
    takeFirstPageMark();
    EXPECT_EQ(std::getenv("FIRST_PAGE_MARK_FD"), nullptr);
    markFirstPage(QUrl("file:///page.html"), true);
    // The standard streams stay open: nothing was taken.
    for (int fd : {0, 1, 2})
      EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  }
}

// What a page in an allowed folder may read: files that lead inside it, in a
// folder that is the user's alone; never through a link to elsewhere.
TEST(LocalFileGuard, DecidesOnWhereAPathLeadsAndWhoseFolderItIs) {
  testing_support::TempDir dir;
  const std::filesystem::path own = dir / "own";
  std::filesystem::create_directories(own / "sub");
  testing_support::writeText(own / "page.html", "p");
  testing_support::writeText(own / "sub" / "img.png", "i");
  testing_support::writeText(dir / "secret.txt", "s");
  // k.txt sits in the allowed folder but leads to a file outside it, while alias.html leads to a
  // file inside. Only alias.html is allowed, because the guard judges where a link leads.
  std::filesystem::create_symlink(dir / "secret.txt", own / "k.txt");
  std::filesystem::create_symlink(own / "page.html", own / "alias.html");
  // Another user's folder, and a link at the allowed name to a folder of
  // the user's own.
  std::filesystem::create_directories(dir / "planted");
  testing_support::writeText(dir / "planted" / "page.html", "p");
  // planted now belongs to another owner, so its files are refused even though the folder is on
  // the allowed list.
  ASSERT_EQ(::chown((dir / "planted").c_str(), 12345, 12345), 0) << "needs root";
  std::filesystem::create_directories(dir / "private");
  testing_support::writeText(dir / "private" / "id_rsa", "key");
  // linked is a link at an allowed name. The files behind it are refused even though the private
  // folder it reaches is the user's own.
  std::filesystem::create_symlink(dir / "private", dir / "linked");
  std::filesystem::create_directories(dir / "open");
  testing_support::writeText(dir / "open" / "page.html", "p");
  // open becomes readable and writable by everyone, so it is no longer the user's alone. Its entry
  // in the guard list also ends in a separator.
  std::filesystem::permissions(dir / "open", std::filesystem::perms::all);

  const LocalFileGuard guard({own, dir / "planted", dir / "linked", dir / "open" / ""});
  const auto url = [](const std::filesystem::path& p) {
    return QUrl::fromLocalFile(QString::fromStdString(p.string()));
  };
  struct Case {
    std::filesystem::path file;
    bool allowed;
  };
  for (const Case& c :
       {Case{own / "page.html", true}, Case{own / "sub" / "img.png", true},
        Case{own / "alias.html", true}, Case{own / "k.txt", false},
        Case{own / ".." / "secret.txt", false}, Case{dir / "secret.txt", false},
        Case{own / "missing.html", false}, Case{dir / "planted" / "page.html", false},
        Case{dir / "linked" / "id_rsa", false}, Case{dir / "open" / "page.html", false}})
    EXPECT_EQ(guard.allows(url(c.file)), c.allowed) << c.file;
  // An address that is not a local file is allowed; the guard does not judge it.
  EXPECT_TRUE(guard.allows(QUrl("http://ads.example/x.png")));
}

}  // namespace
