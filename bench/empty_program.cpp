// Does nothing: the peak memory of any C++ program linked as vorline is.
#include <string>

int main() {
    std::string nothing;
    return static_cast<int>(nothing.size());
}
