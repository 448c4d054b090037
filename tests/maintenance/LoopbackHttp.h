/*
 * Binds a TCP socket to a kernel-chosen loopback port, starts listening, then hands the socket to
 * a background thread that handles one connection at a time. For each connection it reads the
 * headers, takes the path from the request line, logs it, looks it up in the path table and sends
 * a reply that closes the connection. The path table and the request log are shared by the test
 * thread and the server thread under one mutex. The destructor sets the stop flag and closes the
 * socket so that the blocked accept fails, then joins.
 */
#pragma once

// A real HTTP server on 127.0.0.1 for the update tests: serves a table of paths, answers
// 404 to anything else, and remembers every path asked for. Runs on its own thread so
// the code under test can block on its requests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

class LoopbackHttp {
public:
    LoopbackHttp()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, and getsockname reads back which one was
        // chosen.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp()
    {
        // The order matters: stop_ comes first so the loop does not accept again, and
        // shutdown/close make the pending accept return -1 so serve ends and join can return.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

    // Replaces any body already stored under the same path, and can be called while the server
    // runs.
    void put(const QString& path, const QByteArray& body)
    {
        std::lock_guard<std::mutex> l(m_);
        files_[path] = body;
    }
    QStringList requests() const
    {
        // Returns a copy, so the caller can inspect it without holding the lock.
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

private:
    void serve()
    {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            QByteArray req;
            char buf[4096];
            // Only the headers are awaited. If recv returns 0 or an error, whatever has arrived so
            // far is used.
            while (!req.contains("\r\n\r\n")) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, n);
            }
            // "GET /a HTTP/1.1" splits into three parts, and the second part, "/a", is the path. A
            // line with no space gives an empty path, which is still logged and answered with 404.
            const QList<QByteArray> first = req.left(req.indexOf("\r\n")).split(' ');
            const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
            QByteArray response;
            {
                std::lock_guard<std::mutex> l(m_);
                requests_ << path;
                auto it = files_.find(path);
                if (it == files_.end()) {
                    response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                } else {
                    response =
                        "HTTP/1.1 200 OK\r\nContent-Type: "
                        "application/octet-stream\r\nContent-Length: " +
                        QByteArray::number(it->second.size()) + "\r\nConnection: close\r\n\r\n" + it->second;
                }
            }
            qsizetype sent = 0;
            // send may write only part of the data, so the loop resumes from sent. MSG_NOSIGNAL
            // turns a peer that has hung up into an error instead of a SIGPIPE.
            while (sent < response.size()) {
                ssize_t n = ::send(c, response.constData() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it on another thread than the one serve reads it on.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Mutable so that the const requests() can lock it.
    mutable std::mutex m_;
    std::map<QString, QByteArray> files_;
    QStringList requests_;
};
