/* The floor a command is held against: a process that does nothing. */
int main(void)
{
    return 0;
}
