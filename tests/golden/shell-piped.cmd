# The shell fed from a pipe: no prompt, results only, errors numbered by line.
printf 'new BROWSE\nGetEnvironmentsCount\nNoSuchCommand\nSetEnvironment index 3\nGetTypes nls\nquit\nGetTypesCount\n' | $ZEQIMM shell
echo "status $?"
