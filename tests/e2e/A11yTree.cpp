// The end-to-end tests' reader of the accessibility tree: one process walks the whole tree of a
// program over the accessibility bus (AT-SPI), as a screen reader would, in place of one gdbus
// call per node.
//
//   iw_a11y_tree ADDRESS PID            every accessible of the applications of process PID, to
//                                       depth 8, as "bus path name", one a line, parents first
//                                       (line breaks in a name written as "\n", as gdbus does)
//   iw_a11y_tree ADDRESS PID --place N  the screen rectangle "x y width height" of the first of
//                                       them named exactly N; status 1 when there is none
//
// ADDRESS is the accessibility bus's address. Status 2 for wrong arguments or a bus that
// cannot be reached.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kDepthLimit = 8;
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

struct Node {
    QString bus;
    QString path;
    QString name;
};

class Tree {
public:
    explicit Tree(QDBusConnection bus) : bus_(std::move(bus)) {}

    /// The reply of one method call, or none when the call failed.
    std::optional<QList<QVariant>> call(const QString& service, const QString& path, const QString& interface,
                                        const QString& method, const QList<QVariant>& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return std::nullopt;
        }
        return reply.arguments();
    }

    /// The children of an accessible as (bus, path) pairs.
    std::vector<std::pair<QString, QString>> children(const QString& service, const QString& path)
    {
        std::vector<std::pair<QString, QString>> out;
        const auto reply = call(service, path, kAccessible, QStringLiteral("GetChildren"));
        if (!reply || reply->isEmpty()) {
            return out;
        }
        const QDBusArgument array = reply->first().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString childBus;
            QDBusObjectPath childPath;
            array.beginStructure();
            array >> childBus >> childPath;
            array.endStructure();
            out.emplace_back(childBus, childPath.path());
        }
        array.endArray();
        return out;
    }

    QString name(const QString& service, const QString& path)
    {
        const auto reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"), { kAccessible, QStringLiteral("Name") });
        if (!reply || reply->isEmpty()) {
            return {};
        }
        return reply->first().value<QDBusVariant>().variant().toString();
    }

    /// The bus names of the accessible applications of process `pid`.
    std::vector<QString> applications(uint pid)
    {
        std::vector<QString> out;
        for (const auto& [app, path] : children(QStringLiteral("org.a11y.atspi.Registry"), kRootPath)) {
            const auto reply =
                call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
                     { app });
            if (reply && !reply->isEmpty() && reply->first().toUInt() == pid) {
                out.push_back(app);
            }
        }
        return out;
    }

    /// Every node below `path` of `service`, parents first, to kDepthLimit.
    void walk(const QString& service, const QString& path, int depth, std::vector<Node>& out)
    {
        out.push_back(Node { service, path, name(service, path) });
        if (depth >= kDepthLimit) {
            return;
        }
        for (const auto& [childBus, childPath] : children(service, path)) {
            walk(childBus.isEmpty() ? service : childBus, childPath, depth + 1, out);
        }
    }

    /// The screen rectangle of an accessible, or none.
    std::optional<std::array<int, 4>> place(const Node& node)
    {
        const auto reply = call(node.bus, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                QStringLiteral("GetExtents"), { QVariant::fromValue(uint(0)) });
        if (!reply || reply->isEmpty()) {
            return std::nullopt;
        }
        const QDBusArgument box = reply->first().value<QDBusArgument>();
        std::array<int, 4> r {};
        box.beginStructure();
        box >> r[0] >> r[1] >> r[2] >> r[3];
        box.endStructure();
        return r;
    }

private:
    QDBusConnection bus_;
};

/// A name on one line: a line break, a tab and a backslash written as gdbus writes them ("\\n").
QString OneLine(const QString& name)
{
    QString out;
    for (const QChar ch : name) {
        switch (ch.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

void Print(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool placeMode = args.size() == 5 && args[3] == QStringLiteral("--place");
    bool pidRead = false;
    const uint pid = args.size() >= 3 ? args[2].toUInt(&pidRead) : 0;
    if ((args.size() != 3 && !placeMode) || !pidRead) {
        std::fputs("usage: iw_a11y_tree ADDRESS PID [--place NAME]\n", stderr);
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "iw_a11y_tree: cannot reach the accessibility bus: %s\n",
                     bus.lastError().message().toUtf8().constData());
        return 2;
    }
    Tree tree(bus);
    std::vector<Node> nodes;
    for (const QString& application : tree.applications(pid)) {
        tree.walk(application, kRootPath, 0, nodes);
    }
    if (!placeMode) {
        for (const Node& node : nodes) {
            Print(node.bus + u' ' + node.path + u' ' + OneLine(node.name));
        }
        return 0;
    }
    for (const Node& node : nodes) {
        if (node.name == args[4]) {
            const auto r = tree.place(node);
            if (!r) {
                return 1;
            }
            std::printf("%d %d %d %d\n", (*r)[0], (*r)[1], (*r)[2], (*r)[3]);
            return 0;
        }
    }
    return 1;
}
