// The smallest Windows program: it starts and ends. Its start-up cost under Wine is
// the reference the start-up figures are measured against.
int main()
{
    return 0;
}
