// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

// A window that starts a drag of the files when pressed, as a file manager
// does: the files as URLs, and their paths as text.
class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> files) : m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls(m_files);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_files;
};

} // namespace

// drag_source FILE...: shows the window "drag source"; a press on it drags
// the files (a name with "://" is taken as an address) and prints "copied"
// or "refused".
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (const QString &argument : QApplication::arguments().mid(1))
        files.append(argument.contains(u"://") ? QUrl(argument) : QUrl::fromLocalFile(argument));
    DragSource source(files);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
