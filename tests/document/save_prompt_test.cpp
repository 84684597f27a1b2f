// The save prompt before a modified document is let go: for File > New,
// File > Open, closing the window and the log-off query, each answer of the
// prompt, and the saves after Yes that fail or are cancelled, where the
// pending action must stop and the text survive.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <strsafe.h>

using namespace docs;

namespace {

// Pairs each of four pending actions with each of six answers, 24 cases in all, and compares the
// disk, the edit control and the main window with what the pair should leave. WritesFile and
// GoesAhead hold the expected outcomes, so the parameterised test has no table of results. The
// answers are queued on a DialogAnswerer before the command that brings the dialogs up. Two plain
// tests cover an unmodified document and requests that arrive while a dialog is already up. Each
// test works on the shared g_state, so StartEditor must come first and StopEditor last.
enum class Pending { New, Open, Close, LogOff };
enum class Answer { No, Cancel, YesSaved, YesSaveFails, YesSaveAsCancelled, YesSavedAs };

struct PromptCase {
    Pending pending;
    Answer answer;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PromptCase. Open with YesSaved prints as "pending 1, answer 2".
void PrintTo(const PromptCase &c, std::ostream *os)
{
    *os << "pending " << (int)c.pending << ", answer " << (int)c.answer;
}

const wchar_t *PendingName(Pending p)
{
    switch (p) {
    case Pending::New: return L"New";
    case Pending::Open: return L"Open";
    case Pending::Close: return L"Close";
    case Pending::LogOff: return L"LogOff";
    }
    return L"";
}

// Pressing Yes is not enough: YesSaveFails and YesSaveAsCancelled press it too, but put no new
// text on disk.
bool WritesFile(Answer a)
{
    return a == Answer::YesSaved || a == Answer::YesSavedAs;
}

// No goes ahead because the text was given up knowingly, a Yes only once the text is on disk.
// Cancel, YesSaveFails and YesSaveAsCancelled must stop the action.
bool GoesAhead(Answer a)
{
    return a == Answer::No || WritesFile(a);
}

class SavePrompt : public testing::TestWithParam<PromptCase> {
protected:
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override
    {
        // Takes back the read-only attribute that YesSaveFails sets. In the untitled cases
        // bound.txt does not exist and the call fails without effect.
        SetFileAttributesW(m_bound.c_str(), FILE_ATTRIBUTE_NORMAL);
        StopEditor();
    }

    Folder m_folder;
    // Built from m_folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::wstring m_bound = m_folder.Path(L"bound.txt");
};

TEST_P(SavePrompt, GoesAheadOnlyWhenTheTextIsSafe)
{
    const PromptCase &c = GetParam();
    std::wstring other = m_folder.Path(L"other.txt");
    std::wstring savedAs = m_folder.Path(L"saved as.txt");
    Put(other, B("other file"));

    // A bound document for the saves of File > Save, an untitled one for
    // those that go through Save As.
    bool fUntitled = c.answer == Answer::YesSaveAsCancelled || c.answer == Answer::YesSavedAs;
    if (!fUntitled) {
        Put(m_bound, B("on disk"));
        ASSERT_TRUE(LoadFile(m_bound.c_str()));
        // The test binds the document by hand after the load, so that Yes saves to m_bound without
        // going through Save As.
        StringCchCopyW(g_state.szFileName, MAX_PATH, m_bound.c_str());
        g_state.bHasFile = TRUE;
    }
    Type(L"unsaved ");
    std::wstring text = EditText();
    // Set only after the file is written and loaded, so that nothing but the save after Yes meets
    // the read-only file.
    if (c.answer == Answer::YesSaveFails)
        SetFileAttributesW(m_bound.c_str(), FILE_ATTRIBUTE_READONLY);

    // The answers are queued in the order the dialogs come up: the file dialog (for Open only),
    // the prompt, then the error box or Save As.
    driver::DialogAnswerer answerer;
    if (c.pending == Pending::Open)
        AnswerOpen(answerer, other);
    int nDefault = 0;
    // The four Yes answers press the same button and differ only in what follows it.
    int nButton = c.answer == Answer::No ? IDNO : c.answer == Answer::Cancel ? IDCANCEL : IDYES;
    PressNotingDefault(answerer, L"Vorkam", nButton, &nDefault);
    if (c.answer == Answer::YesSaveFails)
        answerer.Press(L"Vorkam - Error", IDOK);
    else if (c.answer == Answer::YesSaveAsCancelled)
        Cancel(answerer, L"Save as");
    else if (c.answer == Answer::YesSavedAs)
        AnswerSaveAs(answerer, savedAs);
    answerer.Start();
    LRESULT nResult = 0;
    switch (c.pending) {
    case Pending::New: Command(IDM_FILE_NEW); break;
    case Pending::Open: Command(IDM_FILE_OPEN); break;
    case Pending::Close: SendMessageW(g_state.hwndMain, WM_CLOSE, 0, 0); break;
    case Pending::LogOff: nResult = SendMessageW(g_state.hwndMain, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF); break;
    }
    std::vector<driver::DialogInfo> seen = answerer.Finish();

    // The prompt as it looks, naming the document.
    size_t nPrompt = c.pending == Pending::Open ? 1 : 0;
    // Open shows its file dialog before the prompt, which is then the second entry. The assertion
    // stops the test before seen is indexed past its end.
    ASSERT_GT(seen.size(), nPrompt);
    const driver::DialogInfo &prompt = seen[nPrompt];
    std::wstring name = fUntitled ? L"Untitled" : m_bound;
    EXPECT_EQ(prompt.text, L"The text in the " + name + L"  file has changed.\n\nDo you want to save the changes?");
    EXPECT_EQ(driver::IconKind(prompt.hIcon), IDI_EXCLAMATION);
    EXPECT_EQ(nDefault, IDYES);
    EXPECT_EQ(prompt.hwndOwner, g_state.hwndMain);

    // Typing goes in front of the loaded text, hence "unsaved on disk". When nothing is saved, a
    // bound file must still hold its old bytes; an untitled document has no file to compare.
    if (WritesFile(c.answer)) {
        std::wstring target = fUntitled ? savedAs : m_bound;
        EXPECT_EQ(Get(target), fUntitled ? B("unsaved ") : B("unsaved on disk"));
    } else if (!fUntitled) {
        EXPECT_EQ(Get(m_bound), B("on disk"));
    }

    bool fWentAhead = GoesAhead(c.answer);
    switch (c.pending) {
    case Pending::New:
        EXPECT_EQ(EditText(), fWentAhead ? L"" : text);
        break;
    case Pending::Open:
        EXPECT_EQ(EditText(), fWentAhead ? L"other file" : text);
        break;
    case Pending::Close:
        EXPECT_EQ(IsWindow(g_state.hwndMain) != FALSE, !fWentAhead);
        break;
    case Pending::LogOff:
        EXPECT_EQ(nResult != 0, fWentAhead);
        // The query only asks whether the session may end, so the text stays in the window even
        // when the answer is yes.
        EXPECT_EQ(EditText(), text);
        break;
    }
    if (!fWentAhead && IsWindow(g_state.hwndMain)) {
        EXPECT_TRUE(Modified());
        EXPECT_EQ(EditText(), text);
    }
}

std::vector<PromptCase> AllCases()
{
    std::vector<PromptCase> cases;
    for (Pending p : {Pending::New, Pending::Open, Pending::Close, Pending::LogOff})
        for (Answer a : {Answer::No, Answer::Cancel, Answer::YesSaved, Answer::YesSaveFails, Answer::YesSaveAsCancelled,
                         Answer::YesSavedAs})
            cases.push_back({p, a});
    return cases;
}

// kAnswers is indexed by the value of Answer and must keep its order. Test names may hold only
// letters, digits and underscores: Open with YesSaved gives "Open_YesSaved".
std::string CaseName(const testing::TestParamInfo<PromptCase> &info)
{
    static const char *const kAnswers[] = {"No", "Cancel", "YesSaved", "YesSaveFails", "YesSaveAsCancelled",
                                           "YesSavedAs"};
    std::wstring pending = PendingName(info.param.pending);
    return std::string(pending.begin(), pending.end()) + "_" + kAnswers[(int)info.param.answer];
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, SavePrompt, testing::ValuesIn(AllCases()), CaseName);

TEST(SavePromptUnmodified, ClosingAndLoggingOffAskNothing)
{
    ASSERT_TRUE(StartEditor());
    Type(L"typed");
    // Clears only the flag and leaves "typed" in place, so the missing prompt cannot be put down
    // to an empty document.
    SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    LRESULT nResult = 0;
    EXPECT_TRUE(ShowsNoDialog([&nResult] { nResult = SendMessageW(g_state.hwndMain, WM_QUERYENDSESSION, 0, 0); }));
    EXPECT_NE(nResult, 0);
    EXPECT_TRUE(ShowsNoDialog([] { SendMessageW(g_state.hwndMain, WM_CLOSE, 0, 0); }));
    EXPECT_FALSE(IsWindow(g_state.hwndMain));
    StopEditor();
}

// While the save prompt, the ANSI question or the Save As dialog is up, a
// further close request does nothing and the log-off query answers "not
// now": no second prompt comes up on top of the first.
TEST(SavePromptStacked, CloseAndLogOffWhileAPromptOrSaveIsUpAskNothingMore)
{
    enum First { PROMPT, ANSI_QUESTION, SAVE_AS };
    const struct {
        const char *lpszName;
        First first;
        const wchar_t *lpszCaption;
    } cases[] = {
        {"SavePrompt", PROMPT, L"Vorkam"},
        {"AnsiQuestion", ANSI_QUESTION, L"Vorkam"},
        {"SaveAsDialog", SAVE_AS, L"Save as"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        ASSERT_TRUE(StartEditor());
        Folder folder;
        if (c.first == ANSI_QUESTION) {
            std::wstring path = folder.Path(L"ansi.txt");
            Put(path, B("plain"));
            ASSERT_TRUE(LoadFile(path.c_str()));
            StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
            // With a bound file, File > Save reaches the ANSI question instead of opening Save As.
            g_state.bHasFile = TRUE;
            Type(L"\u0416");
        } else {
            Type(L"unsaved");
        }

        // Taken here on the thread that runs the editor, because the handler searches this
        // thread's dialogs.
        const DWORD dwThread = GetCurrentThreadId();
        const HWND hwndMain = g_state.hwndMain;
        BOOL fAnswered = FALSE;
        // Starts at 1 so that a query nobody answers cannot pass for the expected 0.
        DWORD_PTR nQueryResult = 1;
        bool fStacked = false;
        driver::DialogAnswerer answerer;
        answerer.Then(c.lpszCaption, [&](HWND hFirst) {
            // Posted, not sent, so that the handler does not wait for the close to be handled. The
            // query below has a time limit for the same reason: a stacked prompt could hold up its
            // reply.
            PostMessageW(hwndMain, WM_CLOSE, 0, 0);
            fAnswered = SendMessageTimeoutW(hwndMain, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 3000, &nQueryResult) != 0;
            // Whatever came up on top is seen, and closed so the test ends.
            for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < 800;) {
                // The first dialog is left out of the search, so anything found in these 800 ms is
                // a second one.
                HWND hStacked = driver::FindThreadDialog(dwThread, nullptr, {hFirst});
                if (hStacked) {
                    fStacked = true;
                    driver::PressButton(hStacked, IDCANCEL);
                }
                Sleep(20);
            }
            // Cancel lets the waiting command return with the text still modified and the window
            // open, as the checks below expect.
            driver::PressButton(hFirst, IDCANCEL);
        });
        answerer.Start();
        if (c.first == PROMPT)
            SendMessageW(hwndMain, WM_CLOSE, 0, 0);
        else
            Command(IDM_FILE_SAVE);
        EXPECT_EQ(answerer.Finish().size(), 1u);
        // Lets a close request that is still queued take effect before the window is checked.
        driver::PumpMessages(100);

        EXPECT_FALSE(fStacked) << "a second prompt or dialog came up";
        EXPECT_TRUE(fAnswered) << "the log-off query was answered at once";
        EXPECT_EQ(nQueryResult, 0u) << "not now";
        EXPECT_TRUE(IsWindow(hwndMain)) << "the close request did nothing";
        EXPECT_TRUE(Modified());
        StopEditor();
    }
}

} // namespace
