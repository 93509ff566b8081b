// Keeps the support library non-empty while all of its fixtures are header-only.
namespace TestSupport {
int linked() { return 0; }
}
