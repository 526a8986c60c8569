// The output page's buttons that hand the letter to the system (clipboard,
// browser, printer, mail program) and the data file commands, on the example
// wizard in the real browser engine.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "platform/os/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/dialog_prompts.h"
#include "platform/qt/external_open.h"
#include "platform/qt/file_url.h"
#include "quillstep/output/mail_request.h"
#include "quillstep/shell/dialog_print.h"
#include "tests/gui/example_wizard.h"
#include "tests/gui/gui_helpers.h"

namespace {

using gui_test::replaced;
using testing_support::readText;
using Path = std::filesystem::path;

std::string withoutBreaks(std::string text) {
  return replaced(replaced(text, "[#pagebreak#]", ""), "[#screenbreak#]", "");
}

// The text of a PDF's pages, one entry per page (poppler's pdftotext).
std::vector<QString> pdfPages(const Path& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return {pages.begin(), pages.end()};
}

class Outputs : public gui_test::ExampleWizard {
 protected:
  void SetUp() override {
    platform::setExternalOpener([this](const QUrl& url) {
      opened_.push_back(url);
      return true;
    });
    ExampleWizard::SetUp();
    auto temp = platform::userTempFolder();
    ASSERT_TRUE(temp);
    temp_ = *temp;
  }
  void TearDown() override {
    ExampleWizard::TearDown();
    platform::setExternalOpener({});
    if (!oldPath_.isNull()) qputenv("PATH", oldPath_);
  }

  // Puts a stand-in mail program first on PATH; it writes its arguments,
  // each ending in a zero byte, to mailArguments().
  void installMailProgram() {
    const Path bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    testing_support::writeText(bin / "xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" +
                                                      (dir_ / "mail.tmp").string() + "' && mv '" +
                                                      (dir_ / "mail.tmp").string() + "' '" +
                                                      (dir_ / "mail.args").string() + "'\n");
    std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
    setPath(QByteArray::fromStdString(bin.string()) + ":" + qgetenv("PATH"));
  }
  void setPath(const QByteArray& path) {
    if (oldPath_.isNull()) oldPath_ = qgetenv("PATH");
    qputenv("PATH", path);
  }
  // The arguments the mail program got, once it has run.
  std::optional<std::vector<std::string>> mailArguments() {
    const Path file = dir_ / "mail.args";
    if (!gui_test::waitUntil([&] { return std::filesystem::exists(file); })) return std::nullopt;
    std::vector<std::string> args;
    const std::string text = readText(file);
    std::filesystem::remove(file);
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
      args.push_back(text.substr(at, end - at));
    return args;
  }

  Path temp_;
  std::vector<QUrl> opened_;
  QByteArray oldPath_;
};

TEST_F(Outputs, ClipboardGetsTheLetterWithHtmlLineBreaksAndSaysSo) {
  reachOutputPage();
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(click("output_clipboard"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_EQ(prompts_.messages()[0].text, "Data transfered to clipboard");
  EXPECT_EQ(prompts_.messages()[0].caption, "Copy to clipboard");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Information);
  // HTML outputs are offered, so the body's line break is "<br>"; breaks go,
  // the brandable marker stays.
  const std::string expected = withoutBreaks(gui_test::exampleLetter("<br>"));
  ASSERT_NE(expected.find("[#__brandablehelpline#]"), std::string::npos);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
}

TEST_F(Outputs, PreviewHandsTheWrittenFileToTheBrowser) {
  reachOutputPage();
  ASSERT_TRUE(click("preview_html"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 1; }));
  EXPECT_EQ(opened_[0], platform::fileUrlOf(temp_ / "brd_preview.html"));
  EXPECT_EQ(
      readText(temp_ / "brd_preview.html"),
      replaced(withoutBreaks(gui_test::exampleLetter("<br>")), "[#__brandablehelpline#]", ""));
  EXPECT_TRUE(std::filesystem::exists(temp_ / "letter" / "seal.png"));

  ASSERT_TRUE(click("preview_htmlm"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 2; }));
  EXPECT_EQ(opened_[1], platform::fileUrlOf(temp_ / "brd_preview0.html"));
  EXPECT_NE(readText(temp_ / "brd_preview1.html").find("Best wishes"), std::string::npos);
  EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(Outputs, MultipagePrintGivesEveryPageInFullAfterThePrintDialog) {
  reachOutputPage();
  const Path pdf = dir_ / "letter.pdf";
  prompts_.printNextTo(QString::fromStdString(pdf.string()));
  QSignalSpy done(dlg_->printHelper(), &quillstep::CDialogPrint::printDone);
  ASSERT_TRUE(click("output_printm"));
  // The print waits for the document to settle before the dialog comes.
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg_->printHelper()->waiting(); }));
  EXPECT_EQ(prompts_.printRequests(), 0);
  ASSERT_TRUE(gui_test::waitUntil([&] { return done.size() == 1; }, 30000));
  EXPECT_TRUE(done[0][0].toBool());
  EXPECT_EQ(prompts_.printRequests(), 1);

  // The frameset is written as ever, naming both pages by full path.
  const Path folder = temp_ / "vlt_output";
  EXPECT_EQ(readText(folder / "vlt_printtemp.html"),
            "<frameset cols=\"1%, *\">\r\n<frame src=\"" +
                (folder / "vlt_printtemp0.html").string() + "\">\r\n<frame src=\"" +
                (folder / "vlt_printtemp1.html").string() + "\">\r\n</frameset>");
  // The printout holds both pages of the letter, each on a sheet of its own.
  const std::vector<QString> pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].contains("Ann Writer") && pages[0].contains("Bob Reader") &&
              pages[0].contains("See you soon."))
      << pages[0].toStdString();
  EXPECT_FALSE(pages[0].contains("Best wishes"));
  EXPECT_TRUE(pages[1].contains("Best wishes") && pages[1].contains("Ann Writer"))
      << pages[1].toStdString();

  // A single print is one document; a cancelled dialog prints nothing.
  const Path single = dir_ / "single.pdf";
  prompts_.printNextTo(QString::fromStdString(single.string()));
  ASSERT_TRUE(click("output_print"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return done.size() == 2; }, 30000));
  const std::vector<QString> singlePages = pdfPages(single);
  ASSERT_FALSE(singlePages.empty());
  EXPECT_TRUE(singlePages.front().contains("Bob Reader"));
  EXPECT_TRUE(singlePages.back().contains("Best wishes"));

  prompts_.printNextTo(std::nullopt);
  ASSERT_TRUE(click("output_print"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.printRequests() == 3; }, 30000));
  EXPECT_EQ(done.size(), 2);
}

// Message boxes and file dialogs are the real ones, answered with the keys
// a user presses; the print dialog stays scripted (it prints to a PDF).
class RealDialogs : public platform::ScriptedPrompts {
 public:
  explicit RealDialogs(std::filesystem::path saveTo) : saveTo_(std::move(saveTo)) {
    QObject::connect(&keys_, &QTimer::timeout, [this] { answer(); });
    keys_.start(200);
  }
  platform::PromptAnswer message(const platform::MessageRequest& r) override {
    ScriptedPrompts::message(r);
    return real_.message(r);
  }
  std::optional<QString> chooseFile(const platform::FileRequest& r) override {
    ScriptedPrompts::chooseFile(r);
    return real_.chooseFile(r);
  }

 private:
  void answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QTest::keyClick(box, Qt::Key_Return);
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      if (!name) return;
      name->setText(QString::fromStdString(saveTo_.string()));
      QTest::keyClick(name, Qt::Key_Return);
    }
  }
  std::filesystem::path saveTo_;
  platform::DialogPrompts real_;
  QTimer keys_;
};

TEST_F(Outputs, AfterMessageBoxesPrintAndSaveAsStillWork) {
  const Path data = dir_ / "answers.dff";
  RealDialogs dialogs(data);
  const auto noDialog = [] { return QApplication::activeModalWidget() == nullptr; };
  // The required-fields message on the first step, closed with Return.
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return dialogs.messages().size() == 1 && noDialog(); }));
  reachOutputPage();
  // The clipboard's message, closed with Return.
  ASSERT_TRUE(click("output_clipboard"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return dialogs.messages().size() == 2 && noDialog(); }));

  // Print: the dialog comes, over the main window, and the letter prints.
  const Path pdf = dir_ / "letter.pdf";
  dialogs.printNextTo(QString::fromStdString(pdf.string()));
  QSignalSpy done(dlg_->printHelper(), &quillstep::CDialogPrint::printDone);
  ASSERT_TRUE(click("output_print"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return done.size() == 1; }, 30000));
  EXPECT_EQ(dialogs.printRequests(), 1);
  EXPECT_EQ(dialogs.printOwner(), dlg_.get());
  const std::vector<QString> pages = pdfPages(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(pages.front().contains("Bob Reader"));

  // File > Save As: a typed name and Return write the data file.
  ASSERT_TRUE(menuCommand("Save &As..."));
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(data) && noDialog(); }));
  EXPECT_NE(readText(data).find("recipient_name=Bob%20Reader"), std::string::npos);
}

TEST_F(Outputs, AFailedSaveSaysWhichFileAndWhy) {
  reachOutputPage();
  const auto reason = [](std::errc e) {
    return QString::fromLocal8Bit(std::make_error_code(e).message());
  };
  // A file where the folder should be: nothing can be written under it.
  const Path gone = dir_ / "gone";
  testing_support::writeText(gone, "");
  struct Case {
    const char* button;
    Path chosen;
    Path named;  // the file the message names
    std::errc reason;
  };
  for (const Case& c :
       {Case{"output_html", gone / "letter.html", gone / "letter.html", std::errc::not_a_directory},
        Case{"output_textm", gone / "letter.txt", gone / "letter0.txt", std::errc::not_a_directory},
        Case{"output_htmlm", gone / "pages.html", gone / "pages0.html",
             std::errc::not_a_directory}}) {
    prompts_.clear();
    ASSERT_TRUE(saveAs(c.button, c.chosen)) << c.button;
    ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; })) << c.button;
    const platform::MessageRequest& m = prompts_.messages()[0];
    EXPECT_EQ(m.text, QString("Unable to save \"%1\": %2.")
                          .arg(QString::fromStdString(c.named.string()), reason(c.reason)))
        << c.button;
    EXPECT_EQ(m.caption, "Brindle");
    EXPECT_EQ(m.icon, platform::PromptIcon::Stop);
    EXPECT_EQ(m.owner, dlg_.get());
  }

  // File > Save As of the data file.
  prompts_.clear();
  prompts_.chooseNext(QString::fromStdString((gone / "answers.dff").string()));
  ASSERT_TRUE(menuCommand("Save &As..."));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_EQ(prompts_.messages()[0].text,
            QString("Unable to save \"%1\": %2.")
                .arg(QString::fromStdString((gone / "answers.dff").string()),
                     reason(std::errc::not_a_directory)));
}

TEST_F(Outputs, ASaveSaysWhichFilesThatGoWithThePageWereNotSaved) {
  reachOutputPage();
  // A folder stands where the letter's seal would go; it stays a folder.
  const Path out = dir_ / "out";
  std::filesystem::create_directories(out / "letter" / "seal.png");
  for (const auto& [button, name] :
       {std::pair{"output_html", "letter.html"}, std::pair{"output_htmlm", "pages.html"}}) {
    prompts_.clear();
    ASSERT_TRUE(saveAs(button, out / name)) << button;
    ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; })) << button;
    const platform::MessageRequest& m = prompts_.messages()[0];
    EXPECT_EQ(m.text, QString("\"%1\" was saved, but these files that go with it were not:\n\n"
                              "letter/seal.png")
                          .arg(QString::fromStdString((out / name).string())))
        << button;
    EXPECT_EQ(m.icon, platform::PromptIcon::Exclamation);
    EXPECT_EQ(m.owner, dlg_.get());
  }
  EXPECT_TRUE(std::filesystem::is_directory(out / "letter" / "seal.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "letter" / "letter.css"));
  EXPECT_TRUE(std::filesystem::exists(out / "letter.html"));
  EXPECT_TRUE(std::filesystem::exists(out / "pages0.html"));

  // With nothing in the way, a save says nothing.
  prompts_.clear();
  ASSERT_TRUE(saveAs("output_html", dir_ / "letter.html"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(dir_ / "letter.html"); }));
  QTest::qWait(200);
  EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(Outputs, MailHandsBodyOrPagesToTheMailProgram) {
  reachOutputPage();
  installMailProgram();
  ASSERT_TRUE(click("output_mail"));
  auto args = mailArguments();
  ASSERT_TRUE(args);
  // Breaks go, the brandable marker stays; the body travels in the address.
  const std::string body = withoutBreaks(gui_test::exampleLetter("\r\n"));
  EXPECT_EQ(*args, (std::vector<std::string>{quillstep::mailtoWithBody(body)}));
  EXPECT_NE((*args)[0].find("Thank%20you.%0D%0ASee%20you%20soon."), std::string::npos);

  ASSERT_TRUE(click("ouptut_mailm"));
  args = mailArguments();
  ASSERT_TRUE(args);
  const Path folder = temp_ / "vlt_output";
  EXPECT_EQ(*args, (std::vector<std::string>{"--attach", (folder / "page0.html").string(),
                                             "--attach", (folder / "page1.html").string()}));
  EXPECT_NE(readText(folder / "page1.html").find("Best wishes"), std::string::npos);
  EXPECT_TRUE(prompts_.messages().empty());

  // Without a mail program both say so; the pages are written all the same.
  const Path empty = dir_ / "empty-bin";
  std::filesystem::create_directories(empty);
  setPath(QByteArray::fromStdString(empty.string()));
  std::filesystem::remove(folder / "page0.html");
  for (const char* id : {"output_mail", "ouptut_mailm"}) {
    const auto before = prompts_.messages().size();
    ASSERT_TRUE(click(id));
    ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == before + 1; }));
    EXPECT_EQ(prompts_.messages().back().text,
              "You should install a MAPI compliant email client (like Outlook Express) first!");
    EXPECT_EQ(prompts_.messages().back().caption, "Brindle");
    EXPECT_EQ(prompts_.messages().back().icon, platform::PromptIcon::Stop);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "page0.html"));
}

TEST_F(Outputs, AMailProgramOrOpenerThatFailsIsReportedWithoutBlockingTheWindow) {
  reachOutputPage();
  // Stand-ins that fail as the real ones do without a mail client or a
  // viewer; the opener takes its time first.
  const Path bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  testing_support::writeText(bin / "xdg-email",
                             "#!/bin/sh\necho 'xdg-email: no method available' >&2\nexit 3\n");
  testing_support::writeText(
      bin / "xdg-open", "#!/bin/sh\nsleep 2\necho 'xdg-open: no method available' >&2\nexit 3\n");
  for (const char* name : {"xdg-email", "xdg-open"})
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
  setPath(QByteArray::fromStdString(bin.string()) + ":" + qgetenv("PATH"));
  platform::setExternalOpener({});

  ASSERT_TRUE(click("output_mail"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_EQ(prompts_.messages()[0].text,
            "You should install a MAPI compliant email client (like Outlook Express) first!");
  EXPECT_EQ(prompts_.messages()[0].owner, dlg_.get());

  // While the opener runs, the window goes on working.
  ASSERT_TRUE(click("preview_html"));
  QTest::qWait(300);
  ASSERT_TRUE(click("output_clipboard"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 2; }));
  EXPECT_EQ(prompts_.messages()[1].text, "Data transfered to clipboard");
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 3; }, 10000));
  EXPECT_EQ(prompts_.messages()[2].text,
            QString("Unable to open \"%1\".")
                .arg(QString::fromStdString((temp_ / "brd_preview.html").string())));
  EXPECT_EQ(prompts_.messages()[2].caption, "Brindle");
  EXPECT_EQ(prompts_.messages()[2].icon, platform::PromptIcon::Stop);
  EXPECT_EQ(prompts_.messages()[2].owner, dlg_.get());

  // An opener still running after some seconds has done its part: without a
  // desktop it runs the viewer itself, whose end says nothing about opening.
  testing_support::writeText(bin / "xdg-open", "#!/bin/sh\nsleep 7\nexit 3\n");
  ASSERT_TRUE(click("preview_html"));
  QTest::qWait(8000);
  EXPECT_EQ(prompts_.messages().size(), 3u);

  // Nor is a window that has gone told of a failure.
  testing_support::writeText(bin / "xdg-open", "#!/bin/sh\nsleep 1\nexit 3\n");
  ASSERT_TRUE(click("preview_html"));
  QTest::qWait(200);
  ASSERT_TRUE(menuCommand("E&xit"));
  QTest::qWait(2000);
  EXPECT_EQ(prompts_.messages().size(), 3u);
}

TEST_F(Outputs, AClosedWindowGetsNoPrintDialog) {
  reachOutputPage();
  prompts_.printNextTo(QString::fromStdString((dir_ / "letter.pdf").string()));
  ASSERT_TRUE(click("output_print"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg_->printHelper()->waiting(); }));
  ASSERT_TRUE(menuCommand("E&xit"));
  QTest::qWait(quillstep::CDialogPrint::kPrintDelayMs + 1000);
  EXPECT_EQ(prompts_.printRequests(), 0);
}

TEST_F(Outputs, DataFileKeepsTheAnswersBetweenRuns) {
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_sender_address", "1 Long Road\nSmalltown 50%"));
  // A menu command reaches the page by another way than the keys: the typing
  // is complete before it comes.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return gui_test::elementValue(view_, "tag_sender_address") == "1 Long Road\nSmalltown 50%";
  }));

  // Save takes the page's fields as they are, and marks no empty one.
  const Path file = dir_ / "answers.dff";
  prompts_.chooseNext(QString::fromStdString((dir_ / "answers").string()));
  ASSERT_TRUE(menuCommand("Save &As..."));
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(file); }));
  const platform::FileRequest& request = prompts_.fileRequests().back();
  EXPECT_EQ(request.kind, platform::FileRequest::Kind::Save);
  EXPECT_EQ(request.filters, (QList<QPair<QString, QString>>{{"Data file (*.dff)", "*.dff"},
                                                             {"All files (*.*)", "*.*"}}));
  EXPECT_EQ(request.defaultExtension, "dff");
  EXPECT_TRUE(readText(file).starts_with("body=\r\nclosing=\r\ngreeting=\r\n"));
  EXPECT_NE(readText(file).find("\r\nsender_name=\r\n"), std::string::npos);
  EXPECT_NE(gui_test::elementClass(view_, "tag_sender_name"), "hlite");

  // Saving again over the file asks first.
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_sender_name", "Ann Writer"));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name") == "Ann Writer"; }));
  prompts_.answerNext(platform::PromptAnswer::Yes);
  prompts_.chooseNext(QString::fromStdString(file.string()));
  ASSERT_TRUE(menuCommand("Save &As..."));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return readText(file).find("Ann%20Writer") != std::string::npos; }));
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "answers.dff already exists.\nDo you want to replace it?");
  const std::string saved = readText(file);
  EXPECT_NE(saved.find("\r\nsender_address=1%20Long%20Road%0D%0ASmalltown%2050%25\r\n"
                       "sender_name=Ann%20Writer\r\n"),
            std::string::npos);
  prompts_.clear();

  // New empties the answers; Open brings the file's back into the page.
  ASSERT_TRUE(menuCommand("&New"));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name").isEmpty(); }));
  testing_support::writeText(file, saved +
                                       "unknown=x\r\nsender_name=second\r\nno equals sign\n"
                                       "closing=Yours");
  prompts_.chooseNext(QString::fromStdString(file.string()));
  ASSERT_TRUE(menuCommand("&Open..."));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name") == "Ann Writer"; }));
  EXPECT_EQ(gui_test::elementValue(view_, "tag_sender_address"), "1 Long Road\nSmalltown 50%");
  EXPECT_EQ(dlg_->answers().at("sender_address").value, "1 Long Road\r\nSmalltown 50%");
  EXPECT_EQ(dlg_->answers().at("closing").value, "");  // the first of two lines counts
  EXPECT_EQ(dlg_->answers().count("unknown"), 0u);
  EXPECT_EQ(prompts_.fileRequests().back().kind, platform::FileRequest::Kind::Open);

  // A file that cannot be read changes nothing and says nothing.
  prompts_.chooseNext(QString::fromStdString((dir_ / "missing.dff").string()));
  ASSERT_TRUE(menuCommand("&Open..."));
  ASSERT_TRUE(gui_test::waitUntil([&] { return !dlg_->browser()->busy(); }));
  EXPECT_EQ(dlg_->answers().at("sender_name").value, "Ann Writer");
  EXPECT_TRUE(prompts_.messages().empty());
}

}  // namespace

namespace {

// Runs only under a Latin-1 locale (with Latin1Locale.*): answers are kept in
// the code page, the clipboard takes text, and the mail program is told its
// body is UTF-8.
class Latin1LocaleOutputs : public Outputs {};

TEST_F(Latin1LocaleOutputs, AnswersInTheCodePageReachClipboardMailAndDataFile) {
  ASSERT_STREQ(nl_langinfo(CODESET), "ISO-8859-1");
  // Key events cannot spell letters beyond ASCII; the value is set instead.
  gui_test::evaluate(
      view_,
      QString::fromUtf8("document.getElementById('tag_sender_name').value = 'Zo\u00eb \u00a3'"));
  const Path file = dir_ / "answers.dff";
  prompts_.chooseNext(QString::fromStdString(file.string()));
  ASSERT_TRUE(menuCommand("Save &As..."));
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(file); }));
  EXPECT_NE(readText(file).find("\r\nsender_name=Zo%EB%20%A3\r\n"), std::string::npos);
  EXPECT_EQ(dlg_->answers().at("sender_name").value, "Zo\xEB \xA3");

  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_recipient_name", "Bob"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(2));
  for (const char* id : {"tag_greeting", "tag_body", "tag_closing"})
    ASSERT_TRUE(gui_test::typeInto(view_, id, "x"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(3));

  ASSERT_TRUE(click("output_clipboard"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8("Zo\u00eb \u00a3")));

  installMailProgram();
  ASSERT_TRUE(click("output_mail"));
  const auto args = mailArguments();
  ASSERT_TRUE(args && args->size() == 1);
  EXPECT_NE((*args)[0].find("%3Cb%3EZo%C3%AB%20%C2%A3%3C%2Fb%3E"), std::string::npos);
}

}  // namespace

namespace {

// The print window on its own, with files of the test's making.
class PrintWindow : public ::testing::Test {
 protected:
  Path page(const std::string& name, const std::string& text) {
    const Path file = dir_.path() / name;
    testing_support::writeText(file, "<html><body><p>" + text + "</p></body></html>");
    return file;
  }
  testing_support::TempDir dir_;
  platform::ScriptedPrompts prompts_;
};

TEST_F(PrintWindow, ARequestWhileThePrintDialogIsOpenIsPrintedOnceAfterACancel) {
  quillstep::CDialogPrint printer;
  QSignalSpy done(&printer, &quillstep::CDialogPrint::printDone);
  const Path first = page("first.html", "first letter");
  const Path second = page("second.html", "second letter");
  const Path pdf = dir_.path() / "second.pdf";

  // The first dialog is cancelled, and a second request came while it was up.
  prompts_.printNextTo(std::nullopt);
  prompts_.printNextTo(QString::fromStdString(pdf.string()));
  prompts_.onPrintDialog = [&] {
    if (prompts_.printRequests() == 1) printer.printFile(second);
  };
  printer.printFile(first);
  ASSERT_TRUE(gui_test::waitUntil([&] { return done.size() == 1; }, 30000));
  EXPECT_TRUE(done[0][0].toBool());
  EXPECT_EQ(prompts_.printRequests(), 2);
  const std::vector<QString> pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].contains("second letter"));

  // Nothing is left waiting: no further dialog comes.
  QTest::qWait(quillstep::CDialogPrint::kPrintDelayMs + 1000);
  EXPECT_EQ(prompts_.printRequests(), 2);
  EXPECT_FALSE(printer.waiting());
}

}  // namespace
