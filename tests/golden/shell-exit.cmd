# The shell leaves at exit or quit, with blanks around them too, and runs
# nothing after; the status is that of the lines before.
printf 'new BROWSE\nexit\nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
printf 'new BROWSE\n  exit  \nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
printf 'new BROWSE\nexit\r\nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
printf 'new BROWSE\n\tquit\nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
printf 'NoSuchCommand\nexit\nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
# exit as a word of a longer line is not the command.
printf 'exit now\nGetEnvironmentsCount\n' | $ZEQIMM shell; echo "status $?"
