// A C++ program that prints one line, linked as C++ programs usually are:
// what the language's own start-up costs.
#include <iostream>

int main()
{
    std::cout << "stochord-cli 0.0\n";
}
