#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP server on 127.0.0.1 for one test: each path answers with the status, body and extra
// header lines set for it (404 otherwise); `hang` paths never answer. Requests are recorded by
// path, with their heads.
class HttpStub final : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool hang = false;
        QByteArray headers; // "Name: value\r\n" lines
    };

    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void answer(const QString &path, int status, const QByteArray &body, const QByteArray &headers = {})
    {
        m_answers[path] = Answer{status, body, false, headers};
    }
    void hang(const QString &path) { m_answers[path] = Answer{0, {}, true, {}}; }
    // Connections open now: a client that gave up has closed its own.
    int openConnections() const { return m_open; }

    QStringList requests;
    QList<QByteArray> heads;

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        ++m_open;
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->peek(socket->bytesAvailable());
            if (!head.contains("\r\n\r\n"))
                return;
            socket->readAll();
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            const QString target = QString::fromLatin1(words.value(1));
            requests.append(target);
            heads.append(head.left(head.indexOf("\r\n\r\n")));
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            const Answer answer = m_answers.value(target, m_answers.value(path, Answer{404, "not found", false, {}}));
            if (answer.hang)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: application/json\r\n"
                + answer.headers + "Content-Length: " + QByteArray::number(answer.body.size())
                + "\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    int m_open = 0;
};
