// Another user's program for the single-instance tests, run as that user (setpriv): it takes or
// tries a launcher's socket name. POSIX only, and without Qt, so that it runs from any folder.
//
//   ondrel_socket_squatter listen PATH    listens on PATH (open to every user), prints
//                                         "listening", and when its standard input ends prints
//                                         "connections N bytes M" (what reached it) and ends
//   ondrel_socket_squatter connect PATH   connects to PATH and sends "raise"; prints "sent",
//                                         or "refused" and the system's reason
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

bool addressOf(const char* path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path);
    return true;
}

int squat(const char* path)
{
    sockaddr_un address;
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (server < 0 || !addressOf(path, address) ||
        ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path, 0777) != 0 || ::listen(server, 8) != 0) {
        std::printf("failed %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}, {server, POLLIN, 0}};
    long connections = 0;
    long bytes = 0;
    // At the end of its input it reads what is still waiting, so that a count follows
    // everything that reached it before.
    bool ending = false;
    for (;;) {
        const int ready = ::poll(watched.data(), watched.size(), ending ? 0 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (watched[0].revents) {
            char line[64];
            if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
                ending = true;
                watched[0].fd = -1;
            }
        }
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(server, nullptr, nullptr);
            if (client >= 0) {
                ++connections;
                watched.push_back({client, POLLIN, 0});
            }
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            char buffer[256];
            const ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes += n;
                continue;
            }
            ::close(watched[i].fd);
            watched.erase(watched.begin() + long(i));
            --i;
        }
    }
    ::unlink(path);
    std::printf("connections %ld bytes %ld\n", connections, bytes);
    return 0;
}

int knock(const char* path)
{
    sockaddr_un address;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket < 0 || !addressOf(path, address) ||
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::printf("refused %s\n", std::strerror(errno));
        return 0;
    }
    const char request[] = "raise\n";
    std::printf(::write(socket, request, sizeof request - 1) > 0 ? "sent\n" : "refused write\n");
    ::close(socket);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "listen")
        return squat(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "connect")
        return knock(argv[2]);
    std::fprintf(stderr, "usage: ondrel_socket_squatter listen|connect PATH\n");
    return 2;
}
