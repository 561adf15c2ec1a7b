#include "PlatformServices.h"
#include "frmMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The real dialogs; only the temporary folder is moved into the test's own.
class DialogServices : public RealPlatformServices
{
public:
    QString folder;
    QString tempFolder() override { return folder; }
};

// Runs handle on the next modal file dialog once it is open. The dialog is always closed in the
// end, so a failing check cannot leave the test hanging in the dialog's event loop; a dialog
// that never opens stops the polling after a while instead of catching a later test's.
void whenDialogOpens(std::function<void(QFileDialog *)> handle)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle, clock] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock.hasExpired(10000)) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        handle(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

QLineEdit *fileNameEdit(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Types name into the dialog's file name box and presses Enter, as a user would. The dialog
// drops its own selection for a typed name only while the box has the focus, and it selects the
// carried file once it has read the folder: so wait for both first.
void typeAndAccept(QFileDialog *dialog, const QString &name)
{
    QLineEdit *edit = fileNameEdit(dialog);
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!edit || !model)
        return;
    const QString folder = dialog->directory().absolutePath();
    if (!QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) > 0; }))
        return;
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return;
    edit->setFocus();
    if (!QTest::qWaitFor([&] { return edit->hasFocus(); }))
        return;
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

void touch(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("x");
}

} // namespace

class tst_filedialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    DialogServices m_services;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_services.folder = m_dir.path() + QStringLiteral("/TEMPISO");
    }

    void openDialogTakesATypedName()
    {
        frmMain w(m_services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A name carried from an earlier dialog opens this one in the test's folder, with that
        // file selected.
        w.CommonDialog1.FileName = m_dir.path() + QStringLiteral("/earlier.iso");
        touch(w.CommonDialog1.FileName);

        QString title;
        QStringList filters;
        bool modal = false;
        bool hadEdit = false;
        whenDialogOpens([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            modal = dialog->isModal();
            hadEdit = fileNameEdit(dialog) != nullptr;
            typeAndAccept(dialog, QStringLiteral("not-there-yet.iso"));
        });
        w.cmdBrowseCompressedInput->click();

        QCOMPARE(title, QStringLiteral("Locate ISO Image"));
        QCOMPARE(filters, QStringList{QStringLiteral("PSP ISO Images (*.iso)")});
        QVERIFY(modal);
        QVERIFY(hadEdit);
        // The file need not exist; the path comes back in full, its last four upper-cased.
        const QString expected = m_dir.path() + QStringLiteral("/not-there-yet.ISO");
        QCOMPARE(w.compsource, expected);
        QCOMPARE(w.txtCompressInput->text(), expected);
        QCOMPARE(w.comptarget, m_dir.path() + QStringLiteral("/not-there-yet.DAX"));
    }

    void cancelEmptiesTheField()
    {
        frmMain w(m_services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtDecompressOutput->setText(QStringLiteral("/srv/old.iso"));

        QString title;
        whenDialogOpens([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        w.cmdBrowseUncompressOutput->click();

        QCOMPARE(title, QStringLiteral("Select Location to Save ISO Image"));
        QCOMPARE(w.decomptarget, QString());
        QCOMPARE(w.txtDecompressOutput->text(), QString());
    }

    void saveDialogAsksNothingAndAddsNoExtension()
    {
        QTemporaryDir dir;
        const QString existing = dir.path() + QStringLiteral("/image");
        touch(existing);

        frmMain w(m_services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.CommonDialog1.FileName = dir.path() + QStringLiteral("/earlier.iso");
        touch(w.CommonDialog1.FileName);

        QString suffix = QStringLiteral("unset");
        QStringList filters;
        bool asked = false;
        // An overwrite question would open inside the accept; answer it No so the test ends.
        QTimer questions;
        connect(&questions, &QTimer::timeout, this, [&asked] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        questions.start(0);
        whenDialogOpens([&](QFileDialog *dialog) {
            suffix = dialog->defaultSuffix();
            filters = dialog->nameFilters();
            typeAndAccept(dialog, QStringLiteral("image"));
        });
        w.cmdBrowseUncompressOutput->click();
        questions.stop();

        QVERIFY(!asked);
        QCOMPARE(suffix, QString());
        QCOMPARE(filters, QStringList{QStringLiteral("PSP ISO Images (*.iso)")});
        // No overwrite question stood in the way, and no ".iso" was added.
        QCOMPARE(w.decomptarget, existing);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void filterListsMatchingNamesInAnyCase()
    {
        QTemporaryDir dir;
        for (const char *name : {"GAME.ISO", "small.iso", "Mixed.Iso", "notes.txt", "game.cso"})
            touch(dir.path() + QLatin1Char('/') + QLatin1String(name));

        RealPlatformServices services;
        FileDialogRequest request;
        request.title = QStringLiteral("Locate ISO Image");
        request.filter = QStringLiteral("PSP ISO Images|*.iso");
        request.initialFileName = dir.path() + QStringLiteral("/small.iso");

        const QStringList expected{QStringLiteral("GAME.ISO"), QStringLiteral("Mixed.Iso"), QStringLiteral("small.iso")};
        QStringList listed;
        QString initialName;
        whenDialogOpens([&](QFileDialog *dialog) {
            initialName = fileNameEdit(dialog) ? fileNameEdit(dialog)->text() : QString();
            auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
            if (!view)
                return;
            QAbstractItemModel *model = view->model();
            const auto shown = [&] {
                QStringList names;
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = model->index(row, 0, view->rootIndex());
                    if (model->flags(index) & Qt::ItemIsEnabled)
                        names << index.data().toString();
                }
                names.sort();
                return names;
            };
            // The folder is read in the background: wait for the whole list, which a list that
            // shows too much or too little never becomes (the check after the dialog tells).
            static_cast<void>(QTest::qWaitFor([&] { return (listed = shown()) == expected; }, 5000));
            dialog->reject();
        });
        const QString result = services.fileDialog(nullptr, request);

        QCOMPARE(result, QString());
        QCOMPARE(initialName, QStringLiteral("small.iso"));
        QCOMPARE(listed, expected);
    }
};

QTEST_MAIN(tst_filedialog)
#include "tst_filedialog.moc"
