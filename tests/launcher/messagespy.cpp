// Loaded into the real program (LD_PRELOAD) by tests/launcher/start.sh: appends the text of every
// message box it shows, one line each, to the file QUORVIK_MESSAGE_SPY names. The program itself
// starts as it always does.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>

namespace {

class MessageSpy : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                QFile log(qEnvironmentVariable("QUORVIK_MESSAGE_SPY"));
                if (log.open(QIODevice::WriteOnly | QIODevice::Append))
                    log.write(box->text().toUtf8() + '\n');
            }
        }
        return false;
    }
};

void installSpy()
{
    QCoreApplication::instance()->installEventFilter(new MessageSpy(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installSpy)
