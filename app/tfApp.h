#pragma once
// The main window, which is at the same time the one model (cNetwork): menus, tool bars, the
// palette, the drawing area, the status strip, the settings, document handling and simulation
// control. Created once by main; everything runs on the user-interface thread.
#include "app/tAppSettings.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "modelfile/cModelState.h"
#include "remote/cRemoteTarget.h"

#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QSlider;
class QTextEdit;
class QMenu;
class QToolBox;
class QUndoStack;
class QVBoxLayout;
class cHomogHolder;
class cNetworkElement;
class cRemoteChannel;
class cTQNetworkElement;
class cTQScene;
class cTQView;
class cAutosave;
class cDialogRes;
struct tModelFileContext;
struct tRecoveryCopy;
struct tBadLine;
class traceDialog;

class cGuideBrowser;
class cParallelReplications;

struct tExperimentResults;
struct tPlannerReport;

class tfApp
    : public QMainWindow
    , public cNetwork
    , public cRemoteTarget
{
    Q_OBJECT
public:
    explicit tfApp(const QString &settingsPath = tAppSettings::defaultPath());
    ~tfApp() override;

    // Document handling.
    void newModel();
    void openModel();
    bool loadModel(const QString &path);
    // loadModel without message boxes: false with the reason in error (remote and headless);
    // true with the reason when the model loaded but the declarations of its code failed.
    bool loadModelQuietly(const QString &path, QString &error);
    bool saveModel();
    bool saveModelAs();
    bool saveModelTo(const QString &path);
    // Writes the model as drawn to path, leaving its own path and modified state alone (the
    // experiment's workers read that copy).
    bool writeModelCopy(const QString &path);
    // Simulation > Experiment…: the experiment dialog, non-modal.
    void showExperimentDialog();
    // The planner's figures of the window's last run or experiment (null before one, and
    // after another model is opened); an experiment's dialog hands its results in here.
    const tPlannerReport *lastReport() const { return m_lastReport.get(); }
    void setExperimentReport(const tExperimentResults &results, const QString &seed);
    // Simulation > Charts…: the Charts window of the last report; File > Export Report…: the
    // report as HTML, or as PDF for a name ending in .pdf (false with the reason in error).
    void showCharts();
    // Simulation > Production…: chooses the production, its unit and time units per hour;
    // one undoable edit when accepted. Returns the dialog (non-modal, deletes itself).
    class cProductionDialog *showProductionDialog();
    void exportReport();
    bool exportReportTo(const QString &path, QString &error);
    QString modelName() const;
    bool askToSaveChanges();
    // Writes this program's recovery copy of a modified model now, or removes it for a clean
    // one, as the timer does every AUTOSAVESECONDS.
    void autosave();
    const cAutosave &recovery() const { return *m_autosave; }
    // At start: offers each copy left by a program that no longer runs, newest first; true
    // when one was recovered into the window.
    bool offerRecovery();
    void setCurrentModelPath(const QString &path);
    void clearModel();
    // Modified while the undo history is away from where the model was saved or opened.
    bool isModelModified() const;
    void setModelModified();
    void showModified();
    QString currentModelPath() const { return m_currentPath; }

    cTQScene *scene() const { return m_scene; }
    cTQView *view() const { return m_view; }
    cDialogRes *resourcesDialog() const { return m_resDialog; }
    const tAppSettings &settings() const { return m_settings; }

    // Remote control: started once the event loop runs when the program is driven by a script.
    void startPythonReceiver();
    // The same on other descriptors than standard input and output (not owned).
    void startRemoteChannel(int inFd, int outFd);
    bool isRemoteControlled() const;
    // Model-code lines from the controller since the last run command.
    QStringList &pendingRemoteLines() { return m_pendingRemoteLines; }

    // The remote controller's side of GET and POST.
    double Get(const std::string &name) override;
    // An experiment's replication answers GET from these values instead of a remote
    // controller (a name missing from them fails the run), and seeds everything from its seed
    // (tRunOptions::replicationSeed). None: as in an ordinary run.
    void setGetAnswers(std::optional<std::map<std::string, double>> answers)
    {
        m_getAnswers = std::move(answers);
    }
    void setReplicationSeed(std::optional<std::int32_t> seed) { m_replicationSeed = seed; }
    void Message(const std::string &text) override;
    // A worker process of an experiment or of a multiple run: runs never hand control to the
    // event loop or the window, and a replication of a multiple run refuses GET and POST,
    // which only its parent may send (the parent then runs the replications itself).
    void setWorkerMode(bool on) { m_workerMode = on; }
    // Replication k of a multiple run starts stream 0 from base + k instead of a clock seed
    // (tRunOptions::clockSeconds), so that two runs can be compared (tests). None: clock seeds.
    void setReplicationSeedBase(std::optional<std::int32_t> base) { m_seedBase = base; }
    // Why the replications of a multiple run stay in this process because of the window (an
    // animated run, a pause set); empty when they need not.
    std::string replicationsRefusal() const;

    // Simulation control. runSimulation is the run command (also the remote's); it refuses,
    // returning false, while another run command is in progress.
    bool runSimulation();
    void startRun();
    void pauseRun();
    void stopRun();
    // SIGTERM or SIGINT: a run stops as when the window closes, and the event loop ends with
    // the signal's exit status, without the save question.
    void endOnSignal(int signal);
    // True while a run command executes or is paused (the run mode may outlast it).
    bool runInProgress() const { return m_runInProgress; }
    const QStringList &pendingRemoteLines() const { return m_pendingRemoteLines; }
    const QStringList &resultsText() const { return m_resultsText; }
    const QList<QPointer<traceDialog>> &traceWindows() const { return m_traceWindows; }

    void ResetModel() override;
    void Notify() override;
    void AfterTimeAdvance() override;
    void ProcessEvents() override;

    // The editor: element creation from a palette drop, the property panel, deletion.
    void dropElement(const QString &tool, const QPoint &position);
    void showElementPanel(cTQNetworkElement *element);
    void deleteElement(cNetworkElement *element);

    // Undo and redo (tfAppEdit.cpp). Every edit made in the window is one command holding the
    // model's state before and after it; recordEdit pushes one when the state changed since
    // the last, named by text. Refused, like every edit, while a run is in progress.
    QUndoStack *undoStack() const { return m_undoStack; }
    // The model as undo keeps it: the model file's text and the records a file leaves out.
    tModelState modelState() { return takeModelState(modelFileContext()); }
    void recordEdit(const QString &text);
    // Forgets the history: the model as it is now is where undo stops and the clean state.
    void resetHistory();
    void undo();
    void redo();
    // The clipboard and the selection.
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void duplicateSelection();
    void deleteSelection();
    void selectAll();

    // Zoom (tfAppView.cpp): slider steps, about a viewport point when given; fitting the
    // model into the view, never closer than the slider goes.
    void zoomStep(int steps, const QPoint *anchor = nullptr);
    void fitToView();
    // Recent files (tfAppRecent.cpp), most recent first; kept in the settings file.
    QStringList recentFiles() const;
    void openRecent(const QString &path);
    // Export Picture (tfAppExport.cpp): the whole diagram or the selection to a PNG (at dpi),
    // SVG or PDF file by its suffix, without the grid and the selection marks.
    bool writePicture(const QString &path, bool selectionOnly, int dpi);
    void exportPicture();

    // The user guide window, opened at a section; F1 opens the section about what has focus.
    cGuideBrowser *showGuide(const QString &page = {}, const QString &heading = {});
    void showGuideForFocus();

public slots:
    void handlePythonMessage(QString message);
    void qResDone(cHomogHolder *holder, QString typeName);

signals:
    void newResAdded(QString NewName = QString(), QString oldName = QString());
    void sigDeleteElement(cNetworkElement *element);
    void pythonMessageReceived(QString message);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void processEventsAtNextCycle();
    // The halt boxes as flags, kept by their signals: a run reads them at every advance and,
    // for the next event, at every hook point.
    struct tHalts
    {
        bool clockAdvance = false;
        bool nextEvent = false;
        bool atTime = false;
        double time = 0.0;
    };
    tHalts m_halts;
    void updateHalts();
    void setUserStop(bool stop);
    // ProcessEvents hands control to the event loop only now and then.
    int m_cyclesSinceClockRead = 0;
    std::chrono::steady_clock::time_point m_lastEventPass{};
    std::chrono::steady_clock::duration m_eventInterval = std::chrono::milliseconds(4);

    // The window's answers to the remote commands (tfAppRemote.cpp).
    void remoteReset() override;
    bool remoteLoad(const QString &path, QString &error) override;
    void remoteSetAnimate(bool on) override;
    void remoteAddCode(const QString &line) override;
    void remoteRun() override;
    bool remoteRunInProgress() const override;
    QString remoteRunEnd() override;
    cResultsDocument::tLayout remoteResults() override;
    tReplications remoteReplications() override;
    std::optional<QString> remotePrintBuffer(const QString &name) override;
    void remoteClose() override;

    void createActions();
    void createMenus();
    void createEditActions();
    void createEditMenu();
    void createViewActions();
    void createViewMenu();
    void setZoomShown(double zoomValue);
    void fitIfLarger();
    QRectF modelRect();
    void fitRect(const QRectF &model);
    void createRecentMenu(QMenu *file);
    void fillRecentMenu();
    void rememberRecent(const QString &path);
    void createExportAction();
    void connectEditActions();
    void updateEditActions();
    void restoreState(const tModelState &state);
    void clearModelContents();
    void removeElementItem(cNetworkElement &element);
    void recordMouseEdit();
    void recordPanelEdit(cTQNetworkElement *element, const QString &oldName);
    void pasteRecordsText(const QString &text, QPointF offset, const QString &verb);
    QString selectionRecords() const;
    void createToolBars();
    void createHaltToolBar();
    void createInfoToolBar();
    void createOptionsToolBar();
    void createSizeToolBar();
    void createCentralArea();
    QToolBox *createPalette();
    void createStatusStrip();
    void createResourcesDialog();
    void createCodeDialog();
    QWidget *createCodeReference();
    void connectControls();
    void connectEditor();
    std::shared_ptr<cTQNetworkElement> makeElement(const QString &tool);
    void placeDropped(cTQNetworkElement &item, const QPoint &position);
    void hideElementPanel();
    static void unhighlight(cTQNetworkElement &item);

    void updateAnimation();
    void publishEditorSettings();
    void updateZoom(int value);
    void updateTextSize(int value);
    void showResourcesDialog();
    void showCodeDialog();
    void applyCode();
    void showAbout();
    void showVariableList();

    enum class RunActions { Editing, Running, Paused };
    void setRunActions(RunActions state);
    void refuseRefusedTexts();
    void selectUnconnectedLinks();
    void runCodeLines(const std::vector<std::string> &lines, bool declarationsOnly);
    void showReplication(int replication, int runs);
    void showRunError(eErrorCode code, const QString &message);
    void showResults();
    void openTraceWindows();
    void closeTraceWindows();
    void throwIfStopRequested() const;
    // Refuses an action that would destroy elements while a run uses them; true when refused.
    bool refuseDuringRun();
    // A kind switch replaces a type object, so it waits while a run holds resources of it.
    void lockResourceKinds();
    void removeAllElements();
    tModelFileContext modelFileContext();
    bool readModel(const QString &path, QString *quietError);
    bool cancelLoading();
    void reportBadLines(const QString &path, const std::vector<tBadLine> &badLines,
                        QString *quietError);
    void createAutosave();
    bool recoverCopy(const tRecoveryCopy &copy);

    tAppSettings m_settings;
    QString m_settingsPath;
    double m_screenFactor = 1.0;
    bool m_modified = false;
    QString m_currentPath;
    bool m_closing = false;
    QString *m_quietLoadError = nullptr; // during a quiet load: where applyCode puts its error
    bool m_reading = false;              // a model file is being read
    std::unique_ptr<cAutosave> m_autosave;
    bool m_keepRecoveryCopy = false; // ended by a signal: the unsaved work stays recoverable

    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_variablesAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_runAction = nullptr;
    QAction *m_pauseAction = nullptr;
    QAction *m_stopAction = nullptr;
    QAction *m_resourcesAction = nullptr;
    QAction *m_codeAction = nullptr;
    QAction *m_experimentAction = nullptr;
    QAction *m_chartsAction = nullptr;
    QAction *m_productionAction = nullptr;
    QAction *m_reportAction = nullptr;
    std::unique_ptr<tPlannerReport> m_lastReport;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_cutAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_fitAction = nullptr;
    QAction *m_exportAction = nullptr;
    QMenu *m_recentMenu = nullptr;

    QUndoStack *m_undoStack = nullptr;
    tModelState m_state;  // the model as the last command (or load) left it
    QString m_lastPasted; // pasting the same records again moves them further each time
    int m_pasteCount = 0;

    QLabel *m_statusLabel = nullptr;
    cTQScene *m_scene = nullptr;
    cTQView *m_view = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QPointer<QWidget> m_shownPanel; // an element's dialog, owned by the element
    QPointer<cGuideBrowser> m_guide;
    QLineEdit *m_simTimeField = nullptr;
    QCheckBox *m_clockAdvanceBox = nullptr;
    QCheckBox *m_nextEventBox = nullptr;
    QCheckBox *m_timeBox = nullptr;
    QLineEdit *m_timeValueField = nullptr;
    QCheckBox *m_animateBox = nullptr;
    QSlider *m_speedSlider = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QSlider *m_textSizeSlider = nullptr;
    cDialogRes *m_resDialog = nullptr;
    QDialog *m_codeDialog = nullptr;
    QTextEdit *m_codeEditor = nullptr;

    bool m_runInProgress = false;
    bool m_userStop = false; // the stop action was used; the run unwinds at the next check
    QStringList m_pendingRemoteLines;
    std::optional<std::map<std::string, double>> m_getAnswers;
    std::optional<std::int32_t> m_replicationSeed;
    bool m_workerMode = false;
    std::optional<std::int32_t> m_seedBase;
    std::unique_ptr<cParallelReplications> m_replicationFarm; // made at the first run
    QStringList m_resultsText;
    QList<QPointer<traceDialog>> m_traceWindows;
    std::unique_ptr<cRemoteChannel> m_remote; // the command handler even without remote mode
};
