<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BenchForm</name>
    <message>
        <source>Re&amp;move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Board</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BoardWidgets</name>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>code %1H, %2 conversions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConditionDialog</name>
    <message>
        <source>Breakpoint Condition at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop at %1 only &amp;when (empty: always):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Dump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Single Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M/c Cycles &amp; T-States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Cycles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T-States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time at 3.072 MHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input/Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Your Option :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Memory Location </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Memory Locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill I/O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Block Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination Block Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Address </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listing from Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Simulator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter The Label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At most 5 characters; case-sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter The New Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At most 50 characters; empty removes the comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add or Delete Instructions </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instruction : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Instruction before </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace this Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Execution Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the Starting Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Execution Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the Execution Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real time (3.072 MHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conditions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SF Registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mnemonic Pad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExecutionCommands</name>
    <message>
        <source>Run to &amp;Line	Ctrl+F8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step &amp;Back	Ctrl+F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle B&amp;reakpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Con&amp;dition...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Timing Diagram of this instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Co&amp;mment...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Tarnek Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KitWindow</name>
    <message>
        <source>Trainer Kit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADDRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATA</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LabBenchWindow</name>
    <message>
        <source>Lab Bench</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Wiring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chips, boards and wiring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>The language changes when Tarnek is started again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek starts in this language the next time:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListingPrint</name>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Preview - %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Simulator...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;In	Ctrl++</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom O&amp;ut	Ctrl+-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Actual Size	Ctrl+0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import Assembly...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Im&amp;port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intel &amp;HEX...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Binary...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expo&amp;rt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Assembly...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo Last Instruction	Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo &amp;Last Label	Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Co&amp;mment...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy Listing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listing from &amp;Memory...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mnemonic Pad	Ctrl+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Code Entry Window	Ctrl+Shift+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Data Entry Window	Ctrl+Shift+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;Execution Speed	Ctrl+Shift+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real-Time S&amp;peed (3.072 MHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arra&amp;nge Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug &amp;Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Registers	Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory &amp;Dump	Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M/c Cycles &amp;T-States	Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stac&amp;k	Ctrl+K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;I/O Dump	Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;rainer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timin&amp;g Diagram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lab Bench</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trainer &amp;Kit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watc&amp;h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Line Costs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;odify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Single  Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Memory Locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Step Execute	F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step &amp;Back	Ctrl+F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step &amp;Over	F8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step O&amp;ut	Shift+F8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run to &amp;Line	Ctrl+F8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xecute	Ctrl+F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;tep Through	F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pause Execution	Ctrl+Break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset	F12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R&amp;emove all Breakpoints	F11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watchpoints...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pro&amp;file Summary...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show tips on Mnemonic Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Freeze Child Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep debug windows while editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ask for the start address on every run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Execution Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart instructions call their vector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Language...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileViews</name>
    <message>
        <source>&amp;Calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The return addresses of the calls the run is in, and the PUSHed data apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile Summary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SimulatorView</name>
    <message>
        <source>Co&amp;mment...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Windows sockets initialization failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek - The 8085 Simulator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Sim
Sim
Sim Files (*.sim)
.sim
Tarnek.Document
Tarnek Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For Help, press F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select an object on which to get Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the active document
Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the printout of the active document as a PDF file
Export PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make every window larger
Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make every window smaller
Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every window at its normal size
Actual Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring in a program written as 8085 assembly text
Import Assembly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the program as 8085 assembly text
Export Assembly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the program&apos;s bytes as Intel HEX records for a loader
Export Intel HEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the program&apos;s bytes as a binary image
Export Binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring in a program&apos;s bytes from Intel HEX records
Import Intel HEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring in a program&apos;s bytes from a binary image at an address
Import Binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Makes listing lines of the bytes in memory from one address to another, by disassembly
Listing from Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the program to the clipboard as assembly text
Copy Listing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the Last Instruction
Undo Last Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the Last Label
Undo Last Label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the Mnemonic Pad
Toggle Mnemonic Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enables Code Entry
Code Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enables Data Entry
Data Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays the Box to Set the Simulation Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activates the View Registers Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activates the View Memory Dump Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activates the M/c Cycles &amp; T-States Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activates the  Display Stack Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activates the View I/O Dump Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify the Registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify the Memory Dump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill the Memory Locations by a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step Executes the Program
StepExecute (F10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executes the Program
Execute (Ctrl+F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undoes the last executed instruction
Step Back (Ctrl+F10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs until the program reaches the chosen line
Run to Line (Ctrl+F8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continues the Execution of Stopped Program
Go (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pauses the Execution
Pause Execution (Ctrl+Break)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset
Reset (F12)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all Breakpoints
Remove all Breakpoints (F11)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase the Execution Speed
Increase Execution Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease the Execution Speed
Decrease Execution Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggles the Display of Tips on Mnemonic Pad
 Toggle Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freezes or Defreezes the Child Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs the program at the 8085&apos;s own clock of 3.072 MHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RST n pushes the address after it and jumps to 8 times n, as the 8085 does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lays out the program window, the debug windows and the trainer side by side, none over another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mnemonic Pad and the debug windows stay on screen together, side by side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execute and the first step ask where the program starts; off, it starts at its first line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A run that ends in HLT says so in a box; off, in the status bar only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs a call with its whole routine and stops after it
Step Over (F8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs until the current routine returns
Step Out (Shift+F8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the trainer kit: a hex keypad and a six-digit display over a monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the trainer: interrupt buttons, LEDs, switches and seven-segment digits on the ports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the lab bench: its chips, boards and wiring, live while the program runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List Help topics
Help Topics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display help for current task or command
Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display help for clicked on buttons, menus and windows
Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch to the next window pane
Next Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch back to the previous window pane
Previous Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the last instruction&apos;s machine cycles T-state by T-state, the bytes on the bus
Timing Diagram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the watchpoints: add, remove, enable
Watchpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructions, T-states and time of the run, bytes, deepest stack, registers used
Profile Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows each line&apos;s execution count and T-states since the run started
Show Line Costs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chooses the language the program starts in
Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows pinned memory bytes and registers in hex, decimal, signed, binary and ASCII
Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek can run in 800x600, 1024x768 or Higher Modes only.
 Please switch to any of them before running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek - The 8085 Microprocessor Simulator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnek - The 8085 Microprocessor Simulator v1.20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Tarnek...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Tips on Mnemonic Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide &amp;Tips on Mnemonic Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Freeze Child Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>De&amp;Freeze Child Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimingWindow</name>
    <message>
        <source>Timing Diagram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next instruction (at the arrow, before it runs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off: the instruction last executed. On: the one Step Execute runs next.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &amp;SVG...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export P&amp;NG...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print &amp;Handout...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every instruction of the listing, with the machine as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrainerWindow</name>
    <message>
        <source>Trainer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interrupts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seven-segment display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common cathode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common anode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bits 0 to 6 light segments a to g, bit 7 the point.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchWindow</name>
    <message>
        <source>Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Label, register or address (hex):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchpointsDialog</name>
    <message>
        <source>Watchpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New: address[:length][=w|r|rw] or port NN[=w|r], in hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
