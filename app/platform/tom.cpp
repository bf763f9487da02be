// Keeps the platform library non-empty before its first service lands.
namespace nivra::plattform {
int tom = 0;
}
